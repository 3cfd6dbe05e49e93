// Frames of the rendering traversal through light sets and light-state sets.

#include <zesg/sg/traversal/zeCommonTraversalLightHandlers.h>

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/support/zeDrawLog.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Attrs::zeLightAttr;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeCommonTraversalLightHandlersTest {

using Names = std::vector<std::string>;

/// A leaf whose handler returns STOP.
class zeTestStopNode : public zeNode
{
    ZE_OBJECT(zeTestStopNode, zeNode)
};
ZE_DEFINE_OBJECT(zeTestStopNode)

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// The world position and direction stay unchecked here; the frame tests read them only after a
// traversal has placed the light.
zeSmartPointer<zeLightAttr> makeLight(zeLightAttr::LIGHT_TYPE type, const zeVec3f& position, const zeVec3f& direction)
{
    zeSmartPointer<zeLightAttr> light = make<zeLightAttr>();
    light->setType(type);
    light->setPosition(position);
    light->setDirection(direction);
    light->reset();
    return light;
}

// A null light is accepted, so a test can put a state that names no light into a set.
zeSmartPointer<Attrs::zeLightStateAttr> makeState(zeLightAttr* light, bool on)
{
    zeSmartPointer<Attrs::zeLightStateAttr> state = make<Attrs::zeLightStateAttr>();
    state->setLight(light);
    state->setState(on);
    return state;
}

void expectNear(const zeVec3f& actual, const zeVec3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class zeLightFrameTest : public ::testing::Test
{
protected:
    // Binding the context comes first, then the view, then a private copy of the class's function
    // table. The stop handler goes into that copy, because a new traversal shares its table with
    // the whole class and an entry written there would reach other tests.
    void SetUp() override
    {
        traversal->setVisualContext(context);
        traversal->setViewMatrix(&view);
        zeSmartPointer<zeTraversalFunctionList> table;
        table.adopt(static_cast<zeTraversalFunctionList*>(
            zeCommonTraversal::_getTraversalFunctions()->createCopy(Core::kZECopyShallow)));
        traversal->setTraversalFunctions(table);
        traversal->setFunction(zeTestStopNode::getClassMetaSafe(),
                               [](zeTraversal*, Core::zeObject*) { return ZE_TRAVERSAL_STOP; });
    }

    Names draw(zeNode* root) { return log.draw(traversal, root, squareView(), context); }
    /// The position of `attribute` in the last frame's record, or -1.
    std::int32_t recordedAt(const Gfx::zeVisualAttribute* attribute) const
    {
        // The search runs from the start of the record, so an attribute applied more than once is
        // reported at its first place.
        for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
            if (context->getRecordedAttribute(i) == attribute)
                return i;
        return -1;
    }

    // World and eye space differ by 10 along z on purpose. A world position that still contained
    // the view would show it: the sun expected at z = 3 would come out at z = -7.
    const zeMatrix44f view = translation(0, 0, -10);
    zeDrawLog log;
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
};

TEST(zeLightHandlerRows, EachNodeKindHasItsHandler)
{
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
    EXPECT_EQ(traversal->getFunction(zeLightSet::getClassMetaSafe()), &zeCommonTraverseLightSet);
    EXPECT_EQ(traversal->getFunction(zeLightStateSet::getClassMetaSafe()), &zeCommonTraverseLightStateSet);
}

/*
   root ─┬─ geometry
         └─ place (turn a quarter about y, then move by (1, 2, 3)) ─ lights: sun (directional), bulb (point)
*/
TEST_F(zeLightFrameTest, LightsLeadTheFrameWithTheirModelViewMatrixAndKnowTheirWorldPlace)
{
    // The geometry is appended before the transform with the lights, so plain child order would
    // record the lights after it. The expected record has them at the front all the same.
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    root->appendChild(log.geometry("geometry"));
    zeMatrix44f place;
    // acos(0) is a quarter turn in radians. About y it carries +x to -z, so (1, 0, 0) becomes (0,
    // 0, -1).
    place.makeRotationRadians(std::acos(0.0f), {0, 1, 0});
    place.postTranslation({1, 2, 3});
    zeSmartPointer<zeTransform> transform = make<zeTransform>();
    transform->setMatrix(&place);
    zeSmartPointer<zeLightSet> lights = make<zeLightSet>();
    zeSmartPointer<zeLightAttr> sun = makeLight(zeLightAttr::kDirectional, {0, 0, 0}, {1, 0, 0});
    zeSmartPointer<zeLightAttr> bulb = makeLight(zeLightAttr::kPoint, {1, 0, 0}, {1, 0, 0});
    lights->appendLightAttr(sun);
    lights->appendLightAttr(bulb);
    transform->appendChild(lights);
    root->appendChild(transform);

    EXPECT_EQ(draw(root), Names{"geometry"});
    // The next three checks index the record directly, so a shorter record has to end the test
    // here.
    ASSERT_GE(context->getRecordCount(), 3);
    // The transform's cached matrix has to precede the lights it places; the lights then follow in
    // the order they were appended to the set.
    EXPECT_EQ(context->getRecordedAttribute(0), transform->getCachedAttr());
    EXPECT_EQ(context->getRecordedAttribute(1), sun.get());
    EXPECT_EQ(context->getRecordedAttribute(2), bulb.get());

    // The sun sits at its local origin, so only the translation shows in its position, while its
    // direction takes the rotation and no translation.
    expectNear(sun->getWorldPosition(), {1, 2, 3});
    expectNear(sun->getWorldDirection(), {0, 0, -1});
    // The bulb's (1, 0, 0) turns to (0, 0, -1), and the move by (1, 2, 3) then gives (1, 2, 2).
    expectNear(bulb->getWorldPosition(), {1, 2, 2});
    // A point light has no direction to place.
    expectNear(bulb->getWorldDirection(), {1, 0, 0});
    // Placing a light fills in its world values and leaves the position set on it alone, so a
    // second frame would start from the same local position.
    expectNear(sun->getPosition(), {0, 0, 0});
}

/*
   root ─┬─ set (lamp on) ─ lit
         └─ unlit
*/
TEST_F(zeLightFrameTest, ALightStateSetSwitchesItsLightsForItsSubGraphOnly)
{
    zeSmartPointer<zeLightAttr> lamp = makeLight(zeLightAttr::kPoint, {}, {0, 0, -1});
    zeSmartPointer<Attrs::zeLightStateAttr> on = makeState(lamp, true);
    zeSmartPointer<zeLightStateSet> set = make<zeLightStateSet>();
    set->appendLightStateAttr(on);
    // A state without a light must pass through the set without disturbing the lamp's state or the
    // drawing.
    set->appendLightStateAttr(makeState(nullptr, true));
    set->appendChild(log.geometry("lit"));
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    root->appendChild(set);
    root->appendChild(log.geometry("unlit"));

    EXPECT_EQ(draw(root), (Names{"lit", "unlit"}));
    // Once the set is left, the lamp's state is expected to return as the stack manager's default
    // attribute, so the record is searched for that very object.
    const Attrs::zeAttr* off = traversal->getAttrStackManager()->getDefaultAttr(Attrs::zeLightStateAttr::getClassMeta(), 0);
    const std::int32_t lit = log.positionIn(context, "lit");
    const std::int32_t unlit = log.positionIn(context, "unlit");
    // recordedAt() gives -1 for an attribute that was not applied, and -1 would pass the "before
    // lit" check below, so presence is required first.
    ASSERT_GE(recordedAt(on), 0);
    EXPECT_LT(recordedAt(on), lit) << "on before the lit geometry";
    EXPECT_GT(recordedAt(off), lit) << "off again after it";
    EXPECT_LT(recordedAt(off), unlit);
}

/*
   root ─┬─ set (lamp on) ─ stop
         └─ after
*/
TEST_F(zeLightFrameTest, AStopBelowALightStateSetStopsTheFrameWithTheLightPopped)
{
    zeSmartPointer<zeLightAttr> lamp = makeLight(zeLightAttr::kPoint, {}, {0, 0, -1});
    zeSmartPointer<zeLightStateSet> set = make<zeLightStateSet>();
    set->appendLightStateAttr(makeState(lamp, true));
    set->appendChild(make<zeTestStopNode>());
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    root->appendChild(set);
    root->appendChild(log.geometry("after"));

    // The frame is run by hand instead of through draw(), because the test needs the result of
    // dispatch() and a look at the light stack before reset().
    traversal->begin(root);
    EXPECT_EQ(traversal->dispatch(root), ZE_TRAVERSAL_STOP);
    traversal->end(root);
    // The set's handler has to pop its states even when a child returns STOP; otherwise the lamp
    // would still read as on here.
    EXPECT_FALSE(traversal->getAttrStackManager()->getLightState(lamp));
    // Applying the output fills the context's record, which drawnIn() then reads. It stays empty
    // of geometry because the STOP travels up through the set and keeps root from reaching
    // "after".
    traversal->getOutput()->apply(context);
    traversal->reset();
    EXPECT_EQ(log.drawnIn(context), Names{});
}

} // namespace zeCommonTraversalLightHandlersTest
