/*
 * Exercises the search for an active light and the saving of light states. The search starts at a
 * node and climbs parent by parent, taking the first state that is on and has a light. Cases build
 * a small chain, flip states and repeat the search from the same leaf.
 */
#include <zesg/sg/nodes/zeLightStateSet.h>

#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Attrs::zeLightAttr;
using Attrs::zeLightStateAttr;

namespace zeLightStateSetTest {

zeSmartPointer<zeLightAttr> makeLight()
{
    return zeLightAttr::_instantiateRef();
}

// The light may be null, which gives a state that is on but lights nothing.
zeSmartPointer<zeLightStateAttr> makeState(zeLightAttr* light, bool on)
{
    zeSmartPointer<zeLightStateAttr> state = zeLightStateAttr::_instantiateRef();
    state->setLight(light);
    state->setState(on);
    return state;
}

/*
   top (on: a) ─ middle (off: b) ─ leaf
*/
TEST(zeLightStateSet, TheFirstActiveLightIsFoundWalkingUpThroughFirstParents)
{
    zeSmartPointer<zeLightAttr> a = makeLight();
    zeSmartPointer<zeLightAttr> b = makeLight();
    zeSmartPointer<zeLightStateSet> top = zeLightStateSet::_instantiateRef();
    // Comes before a's state, so the search has to pass over a null light instead of returning it.
    top->appendLightStateAttr(makeState(nullptr, true));
    top->appendLightStateAttr(makeState(a, true));
    zeSmartPointer<zeLightStateSet> middle = zeLightStateSet::_instantiateRef();
    middle->appendLightStateAttr(makeState(b, false));
    zeSmartPointer<zeNode> leaf = zeNode::_instantiateRef();
    top->appendChild(middle);
    middle->appendChild(leaf);

    EXPECT_EQ(zeLightStateSet::findFirstActiveLight(leaf), a.get()) << "middle's only light is off";
    // Both b and a are now on; b wins because middle is nearer to the leaf.
    middle->getLightStateAttr(0)->setState(true);
    EXPECT_EQ(zeLightStateSet::findFirstActiveLight(leaf), b.get());
    zeSmartPointer<zeNode> alone = zeNode::_instantiateRef();
    EXPECT_EQ(zeLightStateSet::findFirstActiveLight(alone), nullptr);
}

TEST(zeLightStateSet, ReadBackKeepsTheStatesAndTheirLights)
{
    zeSmartPointer<zeLightStateSet> set = zeLightStateSet::_instantiateRef();
    set->appendLightStateAttr(makeState(makeLight(), false));
    zeSmartPointer<Core::zeObject> object = saveAndRead(set);
    const auto* read = zeLightStateSet::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getLightStateAttrCount(), 1);
    EXPECT_FALSE(read->getLightStateAttr(0)->getState());
    // Reading builds new objects, so only the presence of the light is compared, not its address.
    EXPECT_NE(read->getLightStateAttr(0)->getLight(), nullptr);
}

} // namespace zeLightStateSetTest
