/*
 * Checks that blending writes the base positions plus the weighted displacements of the active
 * targets into a separate vertex array. One test builds three vertices and two targets, blends
 * them, and then goes through the cases in which blending is refused.
 */
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/core/zeTDataList.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Attrs;
using Math::zeVec3f;

namespace {

zeSmartPointer<Math::zeVec3fList> makeTarget(std::int32_t count, const zeVec3f& displacement)
{
    zeSmartPointer<Math::zeVec3fList> target = Math::zeVec3fList::_instantiateRef();
    for (std::int32_t i = 0; i < count; ++i)
        target->append(displacement);
    return target;
}

TEST(zeMorphedGeometryAttrTest, BlendAddsTheWeightedActiveTargets)
{
    zeSmartPointer<zeMorphedGeometryAttr> geometry = zeMorphedGeometryAttr::_instantiateRef();
    ASSERT_TRUE(geometry->configureVertexArray(3, 0));
    auto* positions = static_cast<Math::zeVec3fList*>(
        geometry->getVertexArray()->createVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->getData());
    // Vertices 0 and 1 stay at zero, so the result at vertex 0 shows the displacements alone.
    positions->set(2, {1, 1, 1});

    zeSmartPointer<zeMorphData> morph = zeMorphData::_instantiateRef();
    morph->appendTarget(makeTarget(3, {2, 0, 0}));
    morph->appendTarget(makeTarget(2, {0, 4, 0}));
    ASSERT_TRUE(morph->setActiveWeightCount(3));
    morph->setActiveWeight(0, 0.5f, 0);
    morph->setActiveWeight(1, 0.25f, 1);
    // A slot may name a target that does not exist; the blend skips it.
    morph->setActiveWeight(2, 1.0f, 8);
    EXPECT_FALSE(morph->setActiveWeight(3, 1.0f, 0));
    EXPECT_EQ(morph->getActiveTarget(1), 1);
    geometry->getMorphList()->append(morph);

    zeSmartPointer<Gfx::zeVertexArray2> result = Gfx::zeVertexArray2::_instantiateRef();
    ASSERT_TRUE(geometry->blend(result));
    ASSERT_EQ(result->getVertexCount(), 3);
    auto* blended =
        static_cast<Math::zeVec3fList*>(result->findVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0)->getData());
    // Target 1 holds two vertices; target 8 does not exist.
    EXPECT_EQ(blended->get(0), zeVec3f(1, 1, 0));
    // Vertex 0 gets 0.5 * 2 in x and 0.25 * 4 in y. Vertex 2 lies past the end of target 1, so it
    // gets only the x displacement on top of its base (1, 1, 1).
    EXPECT_EQ(blended->get(2), zeVec3f(2, 1, 1));
    EXPECT_EQ(positions->get(2), zeVec3f(1, 1, 1));

    // The base array is refused as output.
    EXPECT_FALSE(geometry->blend(geometry->getVertexArray()));
    EXPECT_FALSE(morph->setComponent(Gfx::ZE_GFX_COMPONENT_COLOR, 0));
    // Normals are an accepted component, but this geometry has only positions, so there is nothing
    // to blend onto.
    ASSERT_TRUE(morph->setComponent(Gfx::ZE_GFX_COMPONENT_NORMAL, 0));
    EXPECT_FALSE(geometry->blend(result));
}

} // namespace
