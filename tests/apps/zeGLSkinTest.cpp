// A skinned strip drawn through the OpenGL context: the blend-select node's matrices bend it
// with its bones.

#include "tests/gl/zeGLTestSupport.h"

#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/sg/character/zeBlendMatrixSelect.h>
#include <zesg/sg/character/zeSkeleton.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Test;
using Math::zeMatrix44f;

namespace zeGLSkinTest {

// Poses a three-bone skeleton, hands its matrices to the traversal and draws a strip whose
// vertices are weighted between two joints. The skeleton update fills the bone and blend matrices,
// both palettes are pushed before the skin is traversed, and the gathered output is then drawn and
// the traversal reset. The fixture sets no view or projection, so the strip's coordinates are
// chosen to fit the picture directly. Pixels at both ends and both sides then tell which half
// moved.
class zeGLSkinTest : public zeGLTest
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        zeGLTest::SetUp();
        if (context)
            traversal->setVisualContext(context);
    }

    zeSmartPointer<Sg::zeCommonTraversal> traversal = Sg::zeCommonTraversal::_instantiateRef();
};

/// 0 root ─ 1 lower (joint 0) ─ 2 upper (joint 1), both joints at the origin in the bind pose.
zeSmartPointer<Sg::zeSkeleton> makeSkeleton()
{
    zeSmartPointer<Sg::zeSkeleton> skeleton = Sg::zeSkeleton::_instantiateRef();
    for (int bone = 0; bone < 3; ++bone)
    {
        zeSmartPointer<Sg::zeSkeletonBoneInfo> info = Sg::zeSkeletonBoneInfo::_instantiateRef();
        // Bone 0 gets -1 twice: no parent and no joint. Bone 1 gets parent 0 and joint 0, bone 2
        // parent 1 and joint 1, which is why two joints suffice for three bones.
        info->setParentIdx(bone - 1);
        info->setBmIdx(bone - 1);
        skeleton->getBoneInfoList()->append(info);
    }
    skeleton->allocateInverseJointArray(2);
    return skeleton;
}

/// A red strip 0.2 wide from y = −0.8 to 0.8: the lower half follows joint 0, the upper half
/// joint 1, the middle row both by half.
zeSmartPointer<Sg::zeBlendMatrixSelect> makeSkinnedStrip()
{
    zeSmartPointer<Attrs::zeGeometryAttr> strip = Attrs::zeGeometryAttr::_instantiateRef();
    const Gfx::zeVertexFormat format =
        Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kColors).withBlendWeightCount(2);
    strip->configureVertexArray(format, 6, 0);
    Gfx::zeVertexArray* vertices = strip->getVertexArray();
    const float heights[3] = {-0.8f, 0, 0.8f};
    const float upper[3] = {0, 0.5f, 1};
    for (int v = 0; v < 6; ++v)
    {
        // Vertices go in pairs, left then right, from the lowest row up. Vertex 3 has row 3 / 2 =
        // 1 and an odd number, so it sits at (0.1, 0) with weights 0.5 and 0.5. The two weights of
        // a vertex add up to 1.
        vertices->setPosition(v, {v % 2 == 0 ? -0.1f : 0.1f, heights[v / 2], 0});
        vertices->setColor(v, kRed);
        vertices->setBlendWeight(v, 0, 1 - upper[v / 2]);
        vertices->setBlendWeight(v, 1, upper[v / 2]);
    }
    strip->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 1, 0);
    // One strip over all six vertices makes four triangles, two for each half.
    strip->setPrimitiveLength(0, 6);
    zeSmartPointer<Sg::zeGeometry> geometry = Sg::zeGeometry::_instantiateRef();
    geometry->addGeometryAttr(strip);
    zeSmartPointer<Attrs::zeVertexBlendStateAttr> blending = Attrs::zeVertexBlendStateAttr::_instantiateRef();
    blending->setEnable(true);
    zeSmartPointer<Sg::zeBlendMatrixSelect> select = Sg::zeBlendMatrixSelect::_instantiateRef();
    select->setBlendMatrixIndexCount(2);
    // The second weight of a vertex is to use matrix 1 of the blend palette, the one of the upper
    // joint.
    select->setBlendMatrixIndex(1, 1);
    select->appendAttr(blending);
    select->appendChild(geometry);
    return select;
}

TEST_F(zeGLSkinTest, TheStripBendsWithItsUpperBone)
{
    zeSmartPointer<Sg::zeSkeleton> skeleton = makeSkeleton();
    zeSmartPointer<Sg::zeBlendMatrixSelect> skin = makeSkinnedStrip();
    auto drawPose = [&](float upperAngle) {
        zeMatrix44f local[3];
        // Only the upper bone is turned; the other two local matrices stay as constructed, so the
        // lower half keeps its place in both poses.
        local[2].makeRotationRadians(upperAngle, {0, 0, 1});
        zeMatrix44f bones[3], blend[2];
        // This has to come before the palettes are pushed: it computes `bones` and `blend` from
        // the local matrices.
        skeleton->update(traversal, nullptr, local, bones, blend, nullptr);
        clear->apply(context);
        traversal->pushBoneMatrixPalette(bones, 3);
        traversal->pushBlendMatrixPalette(blend, 2);
        traversal->apply(skin);
        traversal->getOutput()->apply(context);
        traversal->reset();
    };
    // If the picture spans -1 to 1, three tenths of its size from the centre is 0.6 in the strip's
    // units, inside the 0.8 that each end reaches.
    const std::int32_t centre = kSize / 2, reach = kSize * 3 / 10;
    drawPose(0);
    EXPECT_EQ(pixel(centre, centre - reach), kRed);
    EXPECT_EQ(pixel(centre, centre + reach), kRed);

    // A quarter turn: one end of the strip now points sideways, the other has not moved.
    drawPose(1.5707963f);
    const bool topStayed = pixel(centre, centre - reach) == kRed;
    const bool bottomStayed = pixel(centre, centre + reach) == kRed;
    // Exactly one end may have left its place, and exactly one side may have gained it. Comparing
    // for inequality keeps the test independent of which way rows are counted and which way the
    // bone turns.
    EXPECT_NE(topStayed, bottomStayed);
    EXPECT_NE(pixel(centre - reach, centre) == kRed, pixel(centre + reach, centre) == kRed);
}

} // namespace zeGLSkinTest
