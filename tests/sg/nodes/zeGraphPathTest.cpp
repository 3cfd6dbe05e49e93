/*
 * Checks paths through a scene graph: how they are built, walked, turned into matrices and stored.
 * A path is a list of nodes from a start node down to its top, filled by searching for a numbered
 * instance of a node, by pushing child indices, or from another path or child list. The matrix
 * queries then combine the transforms along it, with time transforms changing the time that the
 * nodes below them see. The fixture's shared node, reachable through two parents, is what makes
 * the choice of instance matter.
 */
#include <zesg/sg/nodes/zeGraphPath.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeTimeTransform.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeGraphPathTest {

// One second in nanoseconds, the unit of the times passed to the matrix queries.
constexpr long long kSecond = 1'000'000'000;

/// Translates along x by the time it is asked for, in seconds: shows which time a transform saw.
class zeTestClockSource : public zeTransformSource
{
    ZE_OBJECT(zeTestClockSource, zeTransformSource)

public:
    bool getMatrix(Math::zeMatrix44f& m, long long time) override
    {
        // A time of 2,000,000,000 gives a translation of 2 along x, so the time can be read
        // straight off the matrix.
        m = translation(static_cast<float>(time) / kSecond, 0, 0);
        return true;
    }
};
ZE_DEFINE_OBJECT(zeTestClockSource)

zeSmartPointer<zeTransform> makeTransform(const Math::zeMatrix44f& m, zeTransform::TARGET target = zeTransform::MODEL_VIEW_MATRIX)
{
    zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
    transform->setMatrix(&m);
    transform->setTarget(target);
    return transform;
}

// Lists the path from its start at index 0 to its top, so that whole paths can be compared at
// once.
std::vector<zeNode*> nodesOf(const zeGraphPath& path)
{
    std::vector<zeNode*> nodes;
    for (std::int32_t i = 0; i < path.getDepth(); ++i)
        nodes.push_back(path.getNode(i));
    return nodes;
}

// Compares element by element with a small tolerance, as the products are computed in floating
// point.
void expectMatrixEq(const Math::zeMatrix44f& actual, const Math::zeMatrix44f& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "element " << i;
}

// root ─┬─ a ─┐
//       └─ b ─┴─ shared ── leaf        (shared is a child of a and of b)
class GraphPathTest : public ::testing::Test
{
protected:
    // The order of the appends matters: a comes before b under the root, so a depth-first search
    // meets the shared node through a as instance 0 and through b as instance 1. Each transform
    // moves along a different axis, which shows in a matrix which ones took part.
    void SetUp() override
    {
        root = zeGroup::_instantiateRef();
        a = makeTransform(translation(1, 0, 0));
        b = makeTransform(translation(0, 2, 0));
        shared = makeTransform(translation(0, 0, 3));
        leaf = zeNode::_instantiateRef();
        root->appendChild(a);
        root->appendChild(b);
        a->appendChild(shared);
        b->appendChild(shared);
        shared->appendChild(leaf);
    }

    zeSmartPointer<zeGroup> root;
    zeSmartPointer<zeTransform> a, b, shared;
    zeSmartPointer<zeNode> leaf;
    zeSmartPointer<zeGraphPath> path = zeGraphPath::_instantiateRef();
};

TEST_F(GraphPathTest, InstancesOfASharedNodeAreCountedDepthFirst)
{
    ASSERT_EQ(path->configure(root, leaf, 0), kSuccess);
    EXPECT_EQ(nodesOf(*path), (std::vector<zeNode*>{root, a, shared, leaf}));
    ASSERT_EQ(path->configure(root, leaf, 1), kSuccess);
    EXPECT_EQ(nodesOf(*path), (std::vector<zeNode*>{root, b, shared, leaf}));
    EXPECT_EQ(path->getParent(), shared.get());
    // The index is the position of the top node among its parent's children, here the leaf as
    // first child of shared.
    EXPECT_EQ(path->getTopIndex(), 0);

    // There are only two ways down to the leaf. Asking for a third fails and also empties the
    // path, so the earlier result is not kept.
    EXPECT_EQ(path->configure(root, leaf, 2), kFailure);
    EXPECT_EQ(path->getDepth(), 0);
    // A node is found from itself as a path of one. Such a path has no parent and no child index,
    // and popping cannot empty it.
    EXPECT_EQ(path->configure(root, root, 0), kSuccess);
    EXPECT_TRUE(path->isTop());
    EXPECT_EQ(path->getParent(), nullptr);
    EXPECT_EQ(path->getTopIndex(), -1);
    EXPECT_EQ(path->popNode(), nullptr) << "the root stays";
}

TEST_F(GraphPathTest, PushAndPopWalkTheGraph)
{
    path->configure(root.get());
    // Children are pushed by index under the current top: 1 picks b, then 0 picks shared. Since
    // shared has a single child, index 5 leaves the path alone.
    path->pushNode(1);
    path->pushNode(0);
    EXPECT_EQ(nodesOf(*path), (std::vector<zeNode*>{root, b, shared}));
    path->pushNode(5);
    EXPECT_EQ(path->getDepth(), 3) << "a child that does not exist is not pushed";
    EXPECT_EQ(path->popNode(), shared.get());
    EXPECT_EQ(path->getTop(), b.get());

    // The path is root, b at this point. This overload adds the node without asking whether it is
    // a child of the top, so the leaf can even follow itself.
    path->configure(leaf.get());
    path->configure(leaf.get());
    EXPECT_EQ(nodesOf(*path), (std::vector<zeNode*>{root, b, leaf, leaf})) << "configure(node) appends";
    EXPECT_EQ(path->getTopIndex(), -1) << "the top is not a child of the node before it";

    zeSmartPointer<zeGraphPath> copy = zeGraphPath::_instantiateRef();
    copy->configure(path.get());
    EXPECT_EQ(nodesOf(*copy), nodesOf(*path));
    // Unlike the overload for a single node, the one for a list replaces the contents: the four
    // copied nodes give way to a and b.
    copy->configure(root->getChildList());
    EXPECT_EQ(nodesOf(*copy), (std::vector<zeNode*>{a, b}));
}

TEST_F(GraphPathTest, MatricesAgreeWithTheWalkByHandThroughEachInstance)
{
    for (std::int32_t instance = 0; instance < 2; ++instance)
    {
        ASSERT_EQ(path->configure(root, leaf, instance), kSuccess);
        const zeTransform* parent = instance == 0 ? a.get() : b.get();
        Math::zeMatrix44f expected;
        // The child's matrix comes first in the product, then the parent's. Through a the result
        // moves by (1, 0, 3), through b by (0, 2, 3), so taking the wrong instance would show.
        expected.multiply(*shared->getMatrix(), *parent->getMatrix());
        Math::zeMatrix44f inclusive;
        Math::zeMatrix44f exclusive;
        path->getTransformMatrixInclusive(&inclusive, 0);
        path->getTransformMatrixExclusive(&exclusive, 0);
        expectMatrixEq(inclusive, expected);
        expectMatrixEq(exclusive, expected); // the leaf is no transform
    }
    // With a transform at the top the two queries differ: the exclusive one leaves shared out, and
    // only a remains above it.
    path->configure(root, shared, 0);
    Math::zeMatrix44f exclusive;
    path->getTransformMatrixExclusive(&exclusive, 0);
    expectMatrixEq(exclusive, *a->getMatrix());

    // A path of one node has nothing above its top, so the exclusive matrix is the identity.
    path->configure(root, root, 0);
    path->getTransformMatrixExclusive(&exclusive, 0);
    expectMatrixEq(exclusive, Math::zeMatrix44f::kIdentity);
}

// root ── time transform (×2) ── animated (clock source) ── texture transform ── scaled ── leaf
TEST(zeGraphPath, TimeTransformsTimeTheTransformsBelowThemAndOtherTargetsAreSkipped)
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    zeSmartPointer<zeTimeTransform> faster = zeTimeTransform::_instantiateRef();
    faster->setScale(2.0f);
    zeSmartPointer<zeTransform> animated = makeTransform(Math::zeMatrix44f::kIdentity);
    zeSmartPointer<zeTestClockSource> clock = zeTestClockSource::_instantiateRef();
    // The source replaces the identity matrix with a translation that depends on the time it
    // receives.
    animated->setTransformSource(clock);
    // The large offset would stand out in the result if a transform for a texture matrix were
    // mixed into the model view matrix.
    zeSmartPointer<zeTransform> texture = makeTransform(translation(50, 50, 50), zeTransform::TEXTURE_MATRIX_0);
    Math::zeMatrix44f scale;
    scale.m[0] = scale.m[5] = scale.m[10] = 3.0f;
    zeSmartPointer<zeTransform> scaled = makeTransform(scale);
    zeSmartPointer<zeNode> leaf = zeNode::_instantiateRef();
    root->appendChild(faster);
    faster->appendChild(animated);
    animated->appendChild(texture);
    texture->appendChild(scaled);
    scaled->appendChild(leaf);

    zeSmartPointer<zeGraphPath> path = zeGraphPath::_instantiateRef();
    ASSERT_EQ(path->configure(root, leaf, 0), kSuccess);
    Math::zeMatrix44f inclusive;
    path->getTransformMatrixInclusive(&inclusive, kSecond);
    // The expected time is taken from the time transform itself, about 2 seconds for 1 second at
    // scale 2, so any rounding it does is the same on both sides.
    const long long seen = faster->getTransformedTime(kSecond);
    Math::zeMatrix44f expected;
    // The scale stands first because scaled lies below animated. The translation therefore stays
    // at about 2; the opposite order would turn it into 6.
    expected.multiply(scale, translation(static_cast<float>(seen) / kSecond, 0, 0));
    expectMatrixEq(inclusive, expected);
    EXPECT_NEAR(animated->getMatrix()->m[12], 2.0f, 1e-3f) << "the query updates the transform at the scaled time";
}

TEST(zeGraphPath, HoldsItsNodesAndSurvivesAFile)
{
    zeSmartPointer<zeGraphPath> path = zeGraphPath::_instantiateRef();
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    zeSmartPointer<zeNode> child = zeNode::_instantiateRef();
    root->appendChild(child);
    path->configure(root.get());
    path->pushNode(0);
    // These two fields are set directly, as nothing else in the test gives them values, and must
    // come back from the file.
    path->_center = Math::zeVec3f(1, 2, 3);
    path->_length = 4.0f;

    zeSmartPointer<zeGraphPath> read = zeGraphPath::dynamicCast(saveAndRead(path).get());
    ASSERT_NE(read.get(), nullptr);
    ASSERT_EQ(read->getDepth(), 2);
    // Nodes are stored once and shared: the top of the path and the child in the parent's list
    // must be one object after reading.
    EXPECT_EQ(read->getParent()->getChild(0), read->getTop()) << "the path's nodes are the file's graph";
    EXPECT_EQ(read->_center.y, 2.0f);
    EXPECT_EQ(read->_length, 4.0f);

    // Removal drops the group's reference. The two left are the local pointer and the path.
    root->removeChild(0);
    EXPECT_EQ(child->getRefCount(), 2) << "the path keeps the removed node";
}

} // namespace zeGraphPathTest
