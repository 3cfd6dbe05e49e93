/*
 * Checks how a skin validates, repairs and edits the graph it draws, and that skin and graph
 * survive a file. Helpers build selection nodes, wrap a graph in a skin and make a chain skeleton
 * of given bone and joint counts. Selections are checked against these counts, blend weights are
 * normalised in place, and bone edits change the selection nodes inside the graph itself. Because
 * the edits act on shared nodes, the tests can look at the results through their own pointers as
 * well as through the skin.
 */
#include <zesg/sg/character/zeSkin.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/sg/character/zeBlendMatrixSelect.h>
#include <zesg/sg/character/zeModelViewMatrixBoneSelect.h>
#include <zesg/sg/character/zeSkeleton.h>
#include "tests/sg/support/zeStateTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeSkinTest {

// The name and the matrix index are set separately, so an edit that renumbers the bone leaves the
// name as it was. shapeOf relies on this to show the current index after a constant name.
zeSmartPointer<zeModelViewMatrixBoneSelect> boneSelect(const char* name, int bone)
{
    zeSmartPointer<zeModelViewMatrixBoneSelect> select = zeModelViewMatrixBoneSelect::_instantiateRef();
    select->setName(name);
    select->setMatrixIndex(bone);
    return select;
}

zeSmartPointer<zeBlendMatrixSelect> blendSelect(std::initializer_list<int> indices)
{
    zeSmartPointer<zeBlendMatrixSelect> select = zeBlendMatrixSelect::_instantiateRef();
    // The count is set first so that each index below has a slot to go into; an empty list leaves
    // a selection with no matrices.
    select->setBlendMatrixIndexCount(static_cast<int>(indices.size()));
    int k = 0;
    for (int index : indices)
        select->setBlendMatrixIndex(k++, index);
    return select;
}

// The graph may be null, which the tests use to check that a skin without a graph reports failure
// instead of working on it.
zeSmartPointer<zeSkin> skinOf(zeNode* graph)
{
    zeSmartPointer<zeSkin> skin = zeSkin::_instantiateRef();
    skin->setName("skin");
    skin->setSkinnedGraph(graph);
    return skin;
}

/// A skeleton of `bones` bones in a chain and `joints` joints.
zeSmartPointer<zeSkeleton> chain(int bones, int joints)
{
    zeSmartPointer<zeSkeleton> skeleton = zeSkeleton::_instantiateRef();
    for (int b = 0; b < bones; ++b)
    {
        zeSmartPointer<zeSkeletonBoneInfo> info = zeSkeletonBoneInfo::_instantiateRef();
        // Bone 0 gets parent -1 and so becomes the root; each later bone hangs on the one before
        // it.
        info->setParentIdx(b - 1);
        skeleton->getBoneInfoList()->append(info);
    }
    skeleton->setJointCount(joints);
    return skeleton;
}

/// The names of the graph's nodes depth first, children in brackets.
std::string shapeOf(const zeNode* node)
{
    // A node without a name appears as a question mark, which lets a test recognise an unnamed
    // group put in by an edit.
    std::string shape = node->getName() != nullptr ? node->getName() : "?";
    // The index is appended straight to the name, so a select called s with index 3 reads s3, and
    // a renumbering shows in the string without renaming the node.
    if (const auto* select = zeModelViewMatrixBoneSelect::dynamicCast(node))
        shape += std::to_string(select->getMatrixIndex());
    const auto* group = zeGroup::dynamicCast(node);
    if (group == nullptr || group->getChildCount() == 0)
        return shape;
    shape += "[";
    for (int i = 0; i < group->getChildCount(); ++i)
        shape += (i > 0 ? " " : "") + shapeOf(group->getChild(i));
    return shape + "]";
}

TEST(zeSkin, ChecksItsSelectionsAgainstTheSkeleton)
{
    zeSmartPointer<zeSkeleton> skeleton = chain(3, 4);
    // Only the size of this vector is used, one more than the allowed number of blend matrices;
    // its zeros never reach the selection.
    std::vector<int> many(zeBlendMatrixSelect::kMaxBlendMatrices + 1, 0);
    zeSmartPointer<zeBlendMatrixSelect> tooMany = blendSelect({});
    tooMany->setBlendMatrixIndexCount(static_cast<int>(many.size()));
    struct Case
    {
        zeSmartPointer<zeNode> selection;
        zeSkin::CHECK_RESULT expected;
    };
    // With three bones and four joints, bone indices may be 0 to 2 and blend indices 0 to 3. The
    // two kinds have separate limits: 3 is fine as a blend index but one too far as a bone index.
    const Case cases[] = {
        {blendSelect({0, 3}), zeSkin::kSkinFits},
        {boneSelect("b", 2), zeSkin::kSkinFits},
        {tooMany, zeSkin::kSkinTooManyBlendMatrices},
        {blendSelect({1, 4}), zeSkin::kSkinBlendIndexOutOfRange},
        {blendSelect({-1}), zeSkin::kSkinBlendIndexOutOfRange},
        {boneSelect("b", 3), zeSkin::kSkinBoneIndexOutOfRange},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
        zeSmartPointer<zeGroup> inner = zeGroup::_instantiateRef();
        // The selection sits two groups below the top, so the check has to walk the graph and
        // cannot just look at the skinned node itself.
        root->appendChild(inner);
        inner->appendChild(c.selection);
        EXPECT_EQ(skinOf(root)->checkSkeleton(skeleton), c.expected) << c.selection->getMeta()->getName();
    }
    EXPECT_EQ(skinOf(nullptr)->checkSkeleton(skeleton), zeSkin::kSkinNoGraph);
    EXPECT_EQ(skinOf(blendSelect({0}))->checkSkeleton(nullptr), zeSkin::kSkinNoSkeleton);
}

TEST(zeSkin, WeightsThatDoNotSumToOneAreScaledWithOneWarning)
{
    // Vertex weights: (0.2, 0.2) scaled to (0.5, 0.5); (0.25, 0.75) fits; (0, 0) is left alone.
    zeSmartPointer<Attrs::zeGeometryAttr> explicitWeights = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3, 2);
    Gfx::zeVertexArray* vertices = explicitWeights->getVertexArray();
    // The first pair sums to 0.4, and dividing both by that gives 0.5 each. The last pair sums to
    // zero, so no factor could bring it to one.
    const float weights[3][2] = {{0.2f, 0.2f}, {0.25f, 0.75f}, {0, 0}};
    for (int v = 0; v < 3; ++v)
        for (int w = 0; w < 2; ++w)
            vertices->setBlendWeight(v, w, weights[v][w]);
    // One weight and two indices: the second weight is implied, only a first weight above one is a fault.
    zeSmartPointer<Attrs::zeGeometryAttr> implied = Attrs::zeGeometryAttr::_instantiateRef();
    // With one stored weight for two indices, the second is one minus the first: 0.5 implies 0.5
    // and fits, while 2.0 would imply -1 and is cut to 1.
    implied->configureVertexArray(
        Gfx::zeVertexFormat(Gfx::zeVertexFormat::kPositions).withBlendWeightCount(1).withBlendIndexCount(2), 2, 0);
    implied->getVertexArray()->setBlendWeight(0, 0, 0.5f);
    implied->getVertexArray()->setBlendWeight(1, 0, 2.0f);
    zeSmartPointer<zeBlendMatrixSelect> select = blendSelect({0, 1});
    select->appendChild(makeGeometry({explicitWeights, implied}));
    zeSmartPointer<zeSkin> skin = skinOf(select);
    // Taken after all the setup writes, so a later difference can come only from the normalising.
    const std::uint32_t revision = vertices->getRevision();

    zeWarningCollector warnings;
    // One vertex in each of the two arrays is off, giving 2, yet the whole pass raises a single
    // warning.
    EXPECT_EQ(skin->normalizeWeights(), 2);
    EXPECT_EQ(warnings.warnings.size(), 1u);
    EXPECT_FLOAT_EQ(vertices->getBlendWeight(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(vertices->getBlendWeight(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(vertices->getBlendWeight(1, 1), 0.75f);
    EXPECT_FLOAT_EQ(vertices->getBlendWeight(2, 0), 0);
    EXPECT_FLOAT_EQ(implied->getVertexArray()->getBlendWeight(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(implied->getVertexArray()->getBlendWeight(1, 0), 1.0f);
    // The changed revision is the sign that the vertex contents were edited, for whoever compares
    // it with a remembered one.
    EXPECT_NE(vertices->getRevision(), revision);

    // A second pass finds nothing to do, neither in the scaled vertices nor in the pair of zeros,
    // and adds no warning.
    EXPECT_EQ(skin->normalizeWeights(), 0);
    EXPECT_EQ(warnings.warnings.size(), 1u);
}

/*
   root ─┬─ s1 ─┬─ g1
         │      └─ s2 ─── g2
         └─ s3 ─── g3
   (sN selects bone N)
*/
TEST(zeSkin, BoneEditsRenumberAndSpliceTheBoneSelects)
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    root->setName("root");
    zeSmartPointer<zeModelViewMatrixBoneSelect> s1 = boneSelect("s", 1), s2 = boneSelect("s", 2), s3 = boneSelect("s", 3);
    zeSmartPointer<zeGroup> g[3];
    for (int i = 0; i < 3; ++i)
    {
        g[i] = zeGroup::_instantiateRef();
        g[i]->setName(("g" + std::to_string(i + 1)).c_str());
    }
    root->appendChild(s1);
    root->appendChild(s3);
    s1->appendChild(g[0]);
    s1->appendChild(s2);
    s2->appendChild(g[1]);
    s3->appendChild(g[2]);
    zeSmartPointer<zeSkin> skin = skinOf(root);

    // Indices from 2 on go up by one, which makes room for a new bone 2: s2 becomes 3 and s3
    // becomes 4, while s1 stays below the limit.
    ASSERT_TRUE(skin->incrementBoneIndices(2));
    EXPECT_EQ(shapeOf(root), "root[s1[g1 s3[g2]] s4[g3]]");
    // The select of bone 1 is taken out and its children move into its place in root, before the
    // former sibling. Indices above 1 drop by one, so 3 and 4 return to 2 and 3.
    ASSERT_TRUE(skin->removeBone(1));
    EXPECT_EQ(shapeOf(root), "root[g1 s2[g2] s3[g3]]");
    // The removed select must be unlinked on both sides. Were g1 still its child as well, g1 would
    // have two parents.
    EXPECT_EQ(s1->getChildCount(), 0);
    EXPECT_EQ(s1->getParentCount(), 0);
    EXPECT_EQ(g[0]->getParentCount(), 1);

    // The graph's own root taken out: a plain group keeps its children.
    zeSmartPointer<zeSkin> rooted = skinOf(s2);
    // The top node has no parent that could adopt its children, so the skin's graph pointer itself
    // must change to a new group, seen as the question mark in the shape.
    ASSERT_TRUE(rooted->removeBone(2));
    EXPECT_EQ(shapeOf(rooted->getSkinnedGraph()), "?[g2]");
    EXPECT_FALSE(skinOf(nullptr)->removeBone(1));
    EXPECT_FALSE(skinOf(nullptr)->incrementBoneIndices(1));
}

TEST(zeSkin, SkinsAndSelectionsSurviveAFile)
{
    zeSmartPointer<zeBlendMatrixSelect> select = blendSelect({2, 0, 1});
    // The matrix and its inverse are handed over as a pair and differ in sign, so a swap on
    // writing or reading would be noticed.
    select->setSkeletonTransform(translation(1, 2, 3), translation(-1, -2, -3));
    zeSmartPointer<zeModelViewMatrixBoneSelect> bone = boneSelect("bone", 4);
    bone->appendChild(select);
    zeSmartPointer<zeSkin> skin = skinOf(bone);
    zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRef();
    box->set({-1, -2, -3}, {1, 2, 3});
    skin->setBound(box);

    zeSmartPointer<zeSkin> read = zeSkin::dynamicCast(saveAndRead(skin).get());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getBound(), nullptr);
    EXPECT_EQ(read->getBound()->getMax(), Math::zeVec3f(1, 2, 3));
    // This and the select below are raw pointers into the graph that was read, so read has to stay
    // alive while they are used.
    auto* readBone = zeModelViewMatrixBoneSelect::dynamicCast(read->getSkinnedGraph());
    ASSERT_NE(readBone, nullptr);
    EXPECT_EQ(readBone->getMatrixIndex(), 4);
    auto* readSelect = zeBlendMatrixSelect::dynamicCast(readBone->getChild(0));
    ASSERT_NE(readSelect, nullptr);
    ASSERT_EQ(readSelect->getBlendMatrixIndexCount(), 3);
    // The indices are stored out of order as 2, 0, 1, so a first entry of 2 shows that they were
    // not sorted or replaced by their position.
    EXPECT_EQ(readSelect->getBlendMatrixIndex(0), 2);
    const Math::zeMatrix44f *transform = nullptr, *inverse = nullptr;
    readSelect->getSkeletonTransform(transform, inverse);
    EXPECT_EQ(*transform, translation(1, 2, 3));
    EXPECT_EQ(*inverse, translation(-1, -2, -3));
}

} // namespace zeSkinTest
