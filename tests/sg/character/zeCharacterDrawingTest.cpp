// Character nodes drawn into a recording visual context: bone-select and blend-select nodes
// under palettes an actor would push, joints and segments.

#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/sg/character/zeBlendMatrixSelect.h>
#include <zesg/sg/character/zeJoint.h>
#include <zesg/sg/character/zeModelViewMatrixBoneSelect.h>
#include <zesg/sg/character/zeSegment.h>
#include <zesg/sg/character/zeSkeleton.h>
#include <zesg/sg/character/zeSkin.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/support/zeStateTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Gfx::zeVisualAttribute;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeCharacterDrawingTest {

// Fixture that gives each test a fresh traversal and recording context. A test pushes its palettes
// or overrides, runs a node through the traversal, then replays the output display list into the
// context and inspects which attributes were applied and in what order. Nothing reaches a real
// device, so a missing zeGeometryAttr in the record is how a test sees that a node was not drawn.
class zeSelectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        traversal->setVisualContext(context);
        traversal->setViewMatrix(&view);
    }

    // Palettes and overrides must be pushed before this call, and pushed again for each further
    // frame, because applyOutput() ends by resetting the traversal.
    std::vector<zeVisualAttribute*> drawFrame(zeNode* root)
    {
        traversal->apply(root);
        return applyOutput();
    }
    // Split from drawFrame() so that a test can act between traversal and replay, or call
    // traverse() on a node itself. The result holds raw pointers and keeps no attribute alive on
    // its own.
    std::vector<zeVisualAttribute*> applyOutput()
    {
        Attrs::zeDisplayListAttr* output = traversal->getOutput();
        // Clearing first limits the record to this replay; otherwise attributes of an earlier
        // frame would satisfy or spoil the searches.
        context->clearRecord();
        output->apply(context);
        std::vector<zeVisualAttribute*> record;
        for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
            record.push_back(context->getRecordedAttribute(i));
        traversal->reset();
        return record;
    }
    // Compares the exact class meta object, which is what makes the static_cast valid. An
    // attribute of a derived class is not matched. The order of application is kept.
    template <class T>
    static std::vector<T*> findAll(const std::vector<zeVisualAttribute*>& record)
    {
        std::vector<T*> found;
        for (zeVisualAttribute* attribute : record)
            if (attribute->getMeta() == T::getClassMeta())
                found.push_back(static_cast<T*>(attribute));
        return found;
    }
    // Returns the earliest match in application order, or null when the record has none, which the
    // tests use to assert that nothing was drawn.
    template <class T>
    static T* findFirst(const std::vector<zeVisualAttribute*>& record)
    {
        for (zeVisualAttribute* attribute : record)
            if (attribute->getMeta() == T::getClassMeta())
                return static_cast<T*>(attribute);
        return nullptr;
    }

    // Declared before the traversal that receives its address, so it is destroyed after it.
    zeMatrix44f view = translation(0, 0, -10);
    zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
};

// The geometry child is there to be found: its attribute in the record shows that the node let its
// children draw.
zeSmartPointer<zeModelViewMatrixBoneSelect> boneSelect(int bone)
{
    zeSmartPointer<zeModelViewMatrixBoneSelect> select = zeModelViewMatrixBoneSelect::_instantiateRef();
    select->setMatrixIndex(bone);
    select->appendChild(makeGeometry({makeTriangles(1)}));
    return select;
}

// The count is set before the slots are filled. Slot k receives the k-th index of the list, so {2,
// 0, 2} gives slot 0 entry 2, slot 1 entry 0 and slot 2 entry 2. The node has no children yet; the
// caller appends them.
zeSmartPointer<zeBlendMatrixSelect> blendSelect(std::initializer_list<int> indices)
{
    zeSmartPointer<zeBlendMatrixSelect> select = zeBlendMatrixSelect::_instantiateRef();
    select->setBlendMatrixIndexCount(static_cast<int>(indices.size()));
    int k = 0;
    for (int index : indices)
        select->setBlendMatrixIndex(k++, index);
    return select;
}

TEST_F(zeSelectTest, BoneSelectDrawsItsChildrenUnderItsBoneTimesTheActorMatrix)
{
    // Entry 0 and the view both carry z = -10, but the expected result has that offset once: bone
    // 2 at (0, 2, 0) ends up at (0, 2, -10). Picking entry 1 by mistake would show as x = 1.
    zeMatrix44f palette[3] = {translation(0, 0, -10), translation(1, 0, 0), translation(0, 2, 0)};
    traversal->pushBoneMatrixPalette(palette, 3);
    const std::vector<zeVisualAttribute*> record = drawFrame(boneSelect(2));
    const auto* drawnUnder = findFirst<Attrs::zeModelViewMatrixAttr>(record);
    ASSERT_NE(drawnUnder, nullptr);
    EXPECT_EQ(drawnUnder->getMatrix(), translation(0, 2, -10));
    EXPECT_NE(findFirst<Attrs::zeGeometryAttr>(record), nullptr);
}

// Separates the silent cases from the reported ones. An index of -1 or an absent palette skips the
// children quietly, while an index that cannot be confirmed to lie within a pushed palette also
// warns.
TEST_F(zeSelectTest, BoneSelectOutsideItsPaletteDrawsNothing)
{
    zeMatrix44f palette[3];
    struct Case
    {
        const char* what;
        int bone;
        int length; ///< 0: no palette; -1: pushed without a length
        std::size_t warnings;
    };
    // Index 3 against length 3 is the first one past the end. Bone 1 would fit the three-entry
    // palette of the case before it, so the "no palette" row also depends on that palette being
    // gone after the frame.
    const Case cases[] = {
        {"default index", -1, 3, 0}, {"no palette", 1, 0, 0}, {"beyond the bones", 3, 3, 1}, {"unknown length", 1, -1, 1}};
    for (const Case& c : cases)
    {
        // A new collector and a new node per case keep the counts independent. The node is then
        // shared by both frames, so a warning repeated on the second frame would give 2 instead of
        // 1.
        zeWarningCollector warnings;
        zeSmartPointer<zeModelViewMatrixBoneSelect> select = boneSelect(c.bone);
        for (int frame = 0; frame < 2; ++frame)
        {
            if (c.length > 0)
                traversal->pushBoneMatrixPalette(palette, c.length);
            else if (c.length < 0)
                traversal->pushBoneMatrixPalette(palette);
            EXPECT_EQ(findFirst<Attrs::zeGeometryAttr>(drawFrame(select)), nullptr) << c.what;
        }
        EXPECT_EQ(warnings.warnings.size(), c.warnings) << c.what;
    }
}

TEST_F(zeSelectTest, BlendSelectDrawsWithCopiesOfTheEntriesItSelects)
{
    // Each entry has its own x, so the x of a drawn matrix tells which entry it came from.
    zeMatrix44f palette[3] = {translation(1, 0, 0), translation(2, 0, 0), translation(3, 0, 0)};
    zeSmartPointer<zeBlendMatrixSelect> select = blendSelect({2, 0, 2});
    select->appendChild(makeGeometry({makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3, 2)}));
    traversal->pushBlendMatrixPalette(palette, 3);
    traversal->apply(select);
    // Changed after traversal but before replay. Slots 0 and 2 must still show x = 3, which proves
    // that the output does not read the caller's array when it is applied.
    palette[2] = translation(9, 9, 9);
    const std::vector<zeVisualAttribute*> record = applyOutput();

    const auto* drawn = findFirst<Attrs::zeBlendMatricesAttr>(record);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->getMatrixCount(), 3);
    EXPECT_EQ(drawn->getMatrices()[0], translation(3, 0, 0));
    EXPECT_EQ(drawn->getMatrices()[1], translation(1, 0, 0));
    EXPECT_EQ(drawn->getMatrices()[2], translation(3, 0, 0));
    EXPECT_NE(findFirst<Attrs::zeGeometryAttr>(record), nullptr);

    // An empty selection still pushes its (empty) matrices and draws.
    zeSmartPointer<zeBlendMatrixSelect> empty = blendSelect({});
    empty->appendChild(makeGeometry({makeTriangles(1)}));
    // Needed again because applyOutput() has reset the traversal since the first push.
    traversal->pushBlendMatrixPalette(palette, 3);
    const std::vector<zeVisualAttribute*> emptyRecord = drawFrame(empty);
    ASSERT_NE(findFirst<Attrs::zeBlendMatricesAttr>(emptyRecord), nullptr);
    EXPECT_EQ(findFirst<Attrs::zeBlendMatricesAttr>(emptyRecord)->getMatrixCount(), 0);
    EXPECT_NE(findFirst<Attrs::zeGeometryAttr>(emptyRecord), nullptr);
}

// Unlike the bone select, a blend select warns when no palette is pushed at all. With two entries,
// index 0 fits and index 2 does not, and that single misfit suppresses the whole node.
TEST_F(zeSelectTest, BlendSelectThatDoesNotFitItsPaletteDrawsNothingWithOneWarning)
{
    zeMatrix44f palette[2];
    for (const bool withPalette : {false, true})
    {
        zeWarningCollector warnings;
        zeSmartPointer<zeBlendMatrixSelect> select = blendSelect({0, 2});
        select->appendChild(makeGeometry({makeTriangles(1)}));
        for (int frame = 0; frame < 2; ++frame)
        {
            if (withPalette)
                traversal->pushBlendMatrixPalette(palette, 2);
            EXPECT_EQ(findFirst<Attrs::zeGeometryAttr>(drawFrame(select)), nullptr);
        }
        EXPECT_EQ(warnings.warnings.size(), 1u) << withPalette;
    }
}

TEST_F(zeSelectTest, ASkinWithoutASkeletonIsNotDrawnWithOneWarning)
{
    zeSmartPointer<zeSkin> skin = zeSkin::_instantiateRef();
    skin->setSkinnedGraph(makeGeometry({makeTriangles(1)}));
    zeWarningCollector warnings;
    for (int frame = 0; frame < 2; ++frame)
    {
        // Calls the skin directly to check its return value: a skin that cannot draw still lets
        // the traversal continue. The output is then replayed separately.
        EXPECT_EQ(skin->traverse(traversal), ZE_TRAVERSAL_CONTINUE);
        EXPECT_EQ(findFirst<Attrs::zeGeometryAttr>(applyOutput()), nullptr);
    }
    EXPECT_EQ(warnings.warnings.size(), 1u);
}

/*
   A box two units tall on a chain of two bones:  0 root ─ 1 lower (joint 0) ─ 2 upper (joint 1),
   the upper bone one unit up in the bind pose. Vertices at y = 0 follow the lower bone, at y = 2
   the upper one, at y = 1 both by half. The upper bone turns by 90 degrees about z.
*/
TEST_F(zeSelectTest, ASkinnedBoxBendsWithItsBones)
{
    zeSmartPointer<zeSkeleton> skeleton = zeSkeleton::_instantiateRef();
    for (int bone = 0; bone < 3; ++bone)
    {
        zeSmartPointer<zeSkeletonBoneInfo> info = zeSkeletonBoneInfo::_instantiateRef();
        // Yields parents -1, 0, 1 and blend matrix indices -1, 0, 1, so the root has neither a
        // parent nor a blend matrix, and bones 1 and 2 feed blend matrices 0 and 1.
        info->setParentIdx(bone - 1);
        info->setBmIdx(bone - 1);
        skeleton->getBoneInfoList()->append(info);
    }
    skeleton->allocateInverseJointArray(2);
    // Moves a bind-pose vertex into the upper bone's space: the top at y = 2 becomes y = 1 above
    // the joint. Joint 0 is not set, so the check on the bottom vertices relies on its allocated
    // entry acting as identity.
    const zeMatrix44f upperInverse = translation(0, -1, 0);
    skeleton->setInverseJointMatrix(1, &upperInverse);

    zeMatrix44f turn;
    turn.makeRotationRadians(1.5707963f, {0, 0, 1});
    zeMatrix44f upperLocal = turn;
    upperLocal.setTranslation({0, 1, 0});
    const zeMatrix44f local[3] = {zeMatrix44f(), zeMatrix44f(), upperLocal};
    zeMatrix44f bones[3], blend[2];
    // The root's slot is filled with the view before update() runs. The view must not also end up
    // in the blend matrices: the model-view matrix adds z = -10 later, and a second helping would
    // put the bottom vertices at -20.
    bones[0] = view;
    skeleton->update(traversal, nullptr, local, bones, blend, nullptr);

    const float heights[3] = {0, 1, 2};
    const float upperWeights[3] = {0, 0.5f, 1};
    zeSmartPointer<Attrs::zeGeometryAttr> box = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 2, 6, 2);
    Gfx::zeVertexArray* vertices = box->getVertexArray();
    // v / 2 picks the row and v % 2 the side. Vertex 4, for instance, is (-0.5, 2, 0) with weights
    // 0 and 1. The two weights of a vertex sum to 1, so blending does not scale it.
    for (int v = 0; v < 6; ++v)
    {
        vertices->setPosition(v, {v % 2 == 0 ? -0.5f : 0.5f, heights[v / 2], 0});
        vertices->setBlendWeight(v, 0, 1 - upperWeights[v / 2]);
        vertices->setBlendWeight(v, 1, upperWeights[v / 2]);
    }
    zeSmartPointer<Attrs::zeVertexBlendStateAttr> blending = Attrs::zeVertexBlendStateAttr::_instantiateRef();
    blending->setEnable(true);
    // Selecting 0 and 1 in order pairs weight k of a vertex with the blend matrix of joint k.
    zeSmartPointer<zeBlendMatrixSelect> select = blendSelect({0, 1});
    select->appendAttr(blending);
    select->appendChild(makeGeometry({box}));

    traversal->pushBoneMatrixPalette(bones, 3);
    traversal->pushBlendMatrixPalette(blend, 2);
    const std::vector<zeVisualAttribute*> record = drawFrame(select);
    const auto* matrices = findFirst<Attrs::zeBlendMatricesAttr>(record);
    const auto* modelView = findFirst<Attrs::zeModelViewMatrixAttr>(record);
    ASSERT_NE(matrices, nullptr);
    ASSERT_NE(modelView, nullptr);
    ASSERT_EQ(matrices->getMatrixCount(), 2);
    EXPECT_EQ(modelView->getMatrix(), view);

    // What the device does with a vertex: blend by the weights, then the model-view matrix.
    auto skinned = [&](int v) {
        zeVec3f sum(0, 0, 0);
        for (int k = 0; k < 2; ++k)
        {
            // transformPoint() changes the point in place, so each matrix needs a fresh copy of
            // the bind position.
            zeVec3f p = vertices->getPosition(v);
            p.transformPoint(matrices->getMatrices()[k]);
            sum = sum + p * vertices->getBlendWeight(v, k);
        }
        return sum.transformPoint(modelView->getMatrix());
    };
    // The bottom row has full weight on the unturned lower bone, so it keeps its x and y and gains
    // just the view's z.
    for (int v = 0; v < 2; ++v)
    {
        const zeVec3f bottom = skinned(v);
        EXPECT_NEAR(bottom.x, vertices->getPosition(v).x, 1e-5f);
        EXPECT_NEAR(bottom.y, 0, 1e-5f);
        EXPECT_NEAR(bottom.z, -10, 1e-5f);
    }
    for (int v = 4; v < 6; ++v)
    {
        // The top vertex relative to the upper joint is (±0.5, 1, 0). It is turned there, then
        // moved up by the joint's height of 1 and back by the view. Using the same turn matrix
        // keeps the check independent of the rotation's sign: y becomes 0.5 or 1.5 either way,
        // where an unbent box would have 2.
        zeVec3f expected(vertices->getPosition(v).x, 1, 0);
        expected.transformPoint(turn);
        expected = expected + zeVec3f(0, 1, -10);
        const zeVec3f top = skinned(v);
        EXPECT_NEAR(top.x, expected.x, 1e-5f) << v;
        EXPECT_NEAR(top.y, expected.y, 1e-5f) << v;
        EXPECT_NEAR(top.z, expected.z, 1e-5f) << v;
        // Bent: the top now lies to the side of the upper bone's joint, not above it.
        EXPECT_LT(top.y, 1.6f) << v;
    }
}

// Attaches a matrix object for the joint to write its skinning matrix into, which the test reads
// back after drawing.
zeSmartPointer<zeJoint> makeJoint(const zeMatrix44f& m, const zeMatrix44f& inverse)
{
    zeSmartPointer<zeJoint> joint = zeJoint::_instantiateRef();
    joint->setMatrix(&m);
    joint->setInverseTransform(&inverse);
    zeSmartPointer<Utils::zeMatrixObject> skinning = Utils::zeMatrixObject::_instantiateRef();
    joint->setBlendingMatrix(skinning);
    return joint;
}

/*
   upper (x + 1) ─┬─ lower (y + 2) ─── geometry
                  └─ geometry
   Each joint's skinning matrix is its inverse bind matrix × its matrix accumulated under the
   view; geometry is drawn under the accumulated matrix of its joint.
*/
TEST_F(zeSelectTest, JointsComputeTheirSkinningMatricesAndDrawTheirOtherChildrenUnderThemselves)
{
    // With pure translations the products are sums. Upper accumulates (1, 0, -10), and its inverse
    // takes x back to 0. Lower accumulates (1, 2, -10), and its inverse removes just its own y,
    // leaving the parent's x = 1.
    zeSmartPointer<zeJoint> upper = makeJoint(translation(1, 0, 0), translation(-1, 0, 0));
    zeSmartPointer<zeJoint> lower = makeJoint(translation(0, 2, 0), translation(0, -2, 0));
    // Lower is appended before upper's own geometry, so its geometry is drawn first and its matrix
    // comes first in the expected list.
    upper->appendChild(lower);
    upper->appendChild(makeGeometry({makeTriangles(1)}));
    lower->appendChild(makeGeometry({makeTriangles(1)}));

    const std::vector<zeVisualAttribute*> record = drawFrame(upper);
    EXPECT_EQ(upper->getBlendingMatrix()->getMatrix(), translation(0, 0, -10));
    EXPECT_EQ(lower->getBlendingMatrix()->getMatrix(), translation(1, 0, -10));
    std::vector<zeMatrix44f> drawnUnder;
    for (const Attrs::zeModelViewMatrixAttr* modelView : findAll<Attrs::zeModelViewMatrixAttr>(record))
        drawnUnder.push_back(modelView->getMatrix());
    // After the two geometries the output returns the model-view matrix to its default.
    ASSERT_EQ(drawnUnder.size(), 3u);
    drawnUnder.pop_back();
    EXPECT_EQ(drawnUnder, (std::vector<zeMatrix44f>{translation(1, 2, -10), translation(1, 0, -10)}));
    EXPECT_EQ(findAll<Attrs::zeGeometryAttr>(record).size(), 2u);
}

TEST_F(zeSelectTest, SegmentsAreReplacedByTheirOverrideButNotInsideIt)
{
    // Three separate attributes, compared by pointer, so the record tells exactly whose geometry
    // was drawn and in what order.
    zeSmartPointer<Attrs::zeGeometryAttr> own = makeTriangles(1), replaced = makeTriangles(1), inner = makeTriangles(1);
    zeSmartPointer<zeSegment> segment = zeSegment::_instantiateRef();
    segment->setName("Arm");
    segment->appendChild(makeGeometry({own}));
    EXPECT_EQ(findAll<Attrs::zeGeometryAttr>(drawFrame(segment)), (std::vector<Attrs::zeGeometryAttr*>{own}));

    // The override holds a segment of the same name, which draws its own children.
    zeSmartPointer<zeGroup> replacement = zeGroup::_instantiateRef();
    replacement->appendChild(makeGeometry({replaced}));
    zeSmartPointer<zeSegment> same = zeSegment::_instantiateRef();
    // "Arm", "ARM" and "arm" differ in case on purpose: the override has to match regardless of
    // case. If it also applied inside the replacement, this segment would be replaced by the group
    // that contains it, without end.
    same->setName("ARM");
    same->appendChild(makeGeometry({inner}));
    replacement->appendChild(same);
    traversal->pushSegmentOverride("arm", replacement);
    // The segment's own geometry must be gone, with the replacement's geometry and then the inner
    // segment's in its place.
    EXPECT_EQ(findAll<Attrs::zeGeometryAttr>(drawFrame(segment)),
              (std::vector<Attrs::zeGeometryAttr*>{replaced, inner}));
}

} // namespace zeCharacterDrawingTest
