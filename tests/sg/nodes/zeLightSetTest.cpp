/*
 * Light attributes are shared objects, so these cases keep their own pointer to each light, change
 * the set, and read the result back through that pointer. They cover baking a matrix into the
 * lights, the parent condition that forbids baking, and the reset of world values. They also check
 * that a group takes over the light flag when the set is appended.
 */
#include <zesg/sg/nodes/zeLightSet.h>

#include "tests/sg/support/zeSgTestNodes.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Attrs::zeLightAttr;
using Math::zeVec3f;

namespace zeLightSetTest {

zeSmartPointer<zeLightAttr> makeLight(const zeVec3f& position, const zeVec3f& direction)
{
    zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
    light->setPosition(position);
    light->setDirection(direction);
    return light;
}

TEST(zeLightSet, BakingATranslationMovesPositionsButNotDirections)
{
    zeSmartPointer<zeLightSet> set = zeLightSet::_instantiateRef();
    zeSmartPointer<zeLightAttr> light = makeLight({1, 0, 0}, {0, 0, -1});
    set->appendLightAttr(light);
    // A count of 2 after one append makes transform() run with a slot that was given no light.
    set->setLightCount(2);
    EXPECT_TRUE(set->isTransformable());
    set->transform(translation(0, 5, 0));
    EXPECT_EQ(light->getPosition(), zeVec3f(1, 5, 0));
    EXPECT_EQ(light->getDirection(), zeVec3f(0, 0, -1));

    zeSmartPointer<zeGroup> first = zeGroup::_instantiateRef();
    zeSmartPointer<zeGroup> second = zeGroup::_instantiateRef();
    first->appendChild(set);
    second->appendChild(set);
    // Baking for one parent would also move the lights seen under the other.
    EXPECT_FALSE(set->isTransformable()) << "shared by two parents";
}

TEST(zeLightSet, CarriesHasLightAndResetsItsLights)
{
    zeSmartPointer<zeLightSet> set = zeLightSet::_instantiateRef();
    EXPECT_EQ(set->getFlags(), zeNode::HAS_LIGHT);
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    root->appendChild(set);
    EXPECT_EQ(root->getFlags() & zeNode::HAS_LIGHT, zeNode::HAS_LIGHT);

    zeSmartPointer<zeLightAttr> light = makeLight({1, 2, 3}, {0, 1, 0});
    // Set apart from the local position, so that reset() has something to undo.
    light->setWorldPosition({9, 9, 9});
    set->appendLightAttr(light);
    set->reset();
    EXPECT_EQ(light->getWorldPosition(), zeVec3f(1, 2, 3));
    EXPECT_EQ(set->removeLightAttr(light), kSuccess);
    EXPECT_EQ(set->getLightCount(), 0);
}

} // namespace zeLightSetTest
