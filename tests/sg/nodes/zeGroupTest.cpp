/*
 * Tests how groups and their children stay in agreement: child lists, parent lists, reference
 * counts and the flags that climb to ancestors. The central rule is that each entry in a child
 * list has one matching entry in the child's parent list, also when a child occurs twice, when a
 * group is released and when a graph is copied. Insertions that would break the structure are
 * refused before anything changes. Most tests build a small named graph with makeNode and compare
 * the names found in both directions after each step.
 */
#include <zesg/sg/nodes/zeGroup.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include "tests/sg/support/zeSgTestNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeGroupTest {

using Names = std::vector<std::string>;

TEST(zeGroup, ChildEntriesAndParentEntriesMatchOccurrenceForOccurrence)
{
    zeSmartPointer<zeGroup> group = makeNode<zeGroup>("g");
    zeSmartPointer<zeNode> a = makeNode<zeNode>("a");
    zeSmartPointer<zeNode> b = makeNode<zeNode>("b");

    // Searching a group that has had no child yet must work and give -1.
    EXPECT_EQ(group->getChild(a.get()), -1);
    EXPECT_FALSE(group->hasChildren());
    // The result is the number of children after the append, or -1 when the child is refused, as a
    // later test shows.
    EXPECT_EQ(group->appendChild(a), 1);
    EXPECT_EQ(group->appendChild(a), 2);
    EXPECT_TRUE(group->insertChild(1, b));
    EXPECT_EQ(childNames(group), (Names{"a", "b", "a"}));
    EXPECT_EQ(parentNames(a), (Names{"g", "g"}));
    // One reference is the local pointer and two are the child entries. The parent entries do not
    // count.
    EXPECT_EQ(a->getRefCount(), 3);

    // Only the first occurrence goes, and its index is returned. One parent entry goes with it, so
    // the second occurrence stays linked.
    EXPECT_EQ(group->removeChild(a.get()), 0);
    EXPECT_EQ(childNames(group), (Names{"b", "a"}));
    EXPECT_EQ(parentNames(a), (Names{"g"}));
    EXPECT_EQ(group->removeChild(makeNode<zeNode>("stranger").get()), -1);
    // A node that is not among the parents is reported with false.
    EXPECT_FALSE(a->removeParent(b));
}

// The first parent is held apart from the others: removing it must keep the others in order.
TEST(zeGroup, ParentsKeepTheirOrderWhicheverIsRemoved)
{
    zeSmartPointer<zeGroup> g1 = makeNode<zeGroup>("g1");
    zeSmartPointer<zeGroup> g2 = makeNode<zeGroup>("g2");
    zeSmartPointer<zeGroup> g3 = makeNode<zeGroup>("g3");
    zeSmartPointer<zeNode> a = makeNode<zeNode>("a");
    for (zeGroup* parent : {g1.get(), g2.get(), g3.get()})
        parent->appendChild(a);
    ASSERT_EQ(parentNames(a), (Names{"g1", "g2", "g3"}));

    // Takes away the first parent, so g2 has to move up into its place with g3 still behind it.
    g1->removeChild(a.get());
    EXPECT_EQ(parentNames(a), (Names{"g2", "g3"}));
    g3->removeChild(a.get());
    EXPECT_EQ(parentNames(a), (Names{"g2"}));
    // A parent that comes back goes to the end of the list; its former place is not remembered.
    g1->appendChild(a);
    EXPECT_EQ(parentNames(a), (Names{"g2", "g1"}));
    g2->removeChild(a.get());
    g1->removeChild(a.get());
    EXPECT_EQ(a->getParentCount(), 0);
    EXPECT_FALSE(a->removeParent(g1.get()));
}

TEST(zeGroup, RefusedInsertionsChangeNothing)
{
    //   top
    //    |
    //   mid
    //    |
    //   low
    zeSmartPointer<zeGroup> top = makeNode<zeGroup>("top");
    zeSmartPointer<zeGroup> mid = makeNode<zeGroup>("mid");
    zeSmartPointer<zeGroup> low = makeNode<zeGroup>("low");
    top->appendChild(mid);
    mid->appendChild(low);
    zeSmartPointer<zeNode> leaf = makeNode<zeNode>("leaf");

    // Null and positions outside the list are refused. With one child in top, valid positions are
    // 0 and 1, so 2 is already too far, while 1 works at the end of this test.
    EXPECT_FALSE(top->insertChild(0, nullptr));
    EXPECT_FALSE(top->insertChild(-1, leaf));
    EXPECT_FALSE(top->insertChild(2, leaf));
    EXPECT_FALSE(low->insertChild(0, low)) << "a group below itself";
    // Inserting top under low would close a loop through mid. The check has to climb the whole
    // way, as top is not a direct parent of low.
    EXPECT_FALSE(low->insertChild(0, top)) << "an ancestor below its descendant";
    EXPECT_EQ(low->appendChild(top), -1);
    // A refused child must not be left with a parent entry, nor the group with a child entry.
    EXPECT_EQ(leaf->getParentCount(), 0);
    EXPECT_EQ(top->getParentCount(), 0);
    EXPECT_EQ(childNames(low), Names{});

    EXPECT_TRUE(top->insertChild(1, low)) << "sharing is not a cycle";
    EXPECT_EQ(parentNames(low), (Names{"mid", "top"}));
}

TEST(zeGroup, RemovingByIndexHandsBackTheChild)
{
    zeSmartPointer<zeGroup> group = makeNode<zeGroup>("g");
    group->appendChild(makeNode<zeNode>("a"));
    EXPECT_EQ(group->removeChild(1).get(), nullptr);
    EXPECT_EQ(group->removeChild(-1).get(), nullptr);
    EXPECT_EQ(group->getChildCount(), 1);

    // The smart pointer takes over the group's reference. As the test keeps no other pointer to
    // the node, the count is 1 and the node lives exactly as long as this variable.
    zeSmartPointer<zeNode> removed = group->removeChild(0);
    ASSERT_NE(removed.get(), nullptr);
    EXPECT_STREQ(removed->getName(), "a");
    EXPECT_EQ(removed->getRefCount(), 1);
    EXPECT_EQ(removed->getParentCount(), 0);
    EXPECT_EQ(group->getChildCount(), 0);
}

/*
  Which propagating flags each node has after each step, on:

         root
          |
        group
      /   |    \
   light1 light2 xform (a transform group)
                   |
                 light3
*/
struct FlagGraph
{
    // The nodes start unconnected; the steps of the test link and unlink them. Holding each one
    // here keeps it alive after it has been removed from its parent.
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeGroup> group = makeNode<zeGroup>("group");
    zeSmartPointer<zeTestLight> light1 = makeNode<zeTestLight>("light1");
    zeSmartPointer<zeTestLight> light2 = makeNode<zeTestLight>("light2");
    zeSmartPointer<zeTestLight> light3 = makeNode<zeTestLight>("light3");
    zeSmartPointer<zeTestTransform> xform = makeNode<zeTestTransform>("xform");
};

TEST(zeGroup, PropagatingFlagsFollowTheChildrenThatSupplyThem)
{
    constexpr int L = zeNode::HAS_LIGHT;
    constexpr int T = zeNode::HAS_TRANSFORM;
    // One change to the graph and the flags expected after it. The steps build on each other and
    // run in order on one graph, so moving one changes what the later ones start from.
    struct Step
    {
        const char* what;
        void (*apply)(FlagGraph& g);
        int root, group, xform;
    };
    // A flag stays on a group as long as at least one child supplies it. Removing light2 changes
    // nothing because light1 and light3 remain; removing light3 clears the light flag on xform
    // only, because light1 still supplies it to the group; removing light1 clears it up to the
    // root. The transform flag belongs to xform itself and leaves the group with it.
    const Step steps[] = {
        {"nothing yet", [](FlagGraph& g) { g.root->appendChild(g.group); }, 0, 0, T},
        {"light1 under group", [](FlagGraph& g) { g.group->appendChild(g.light1); }, L, L, T},
        {"light2 under group", [](FlagGraph& g) { g.group->appendChild(g.light2); }, L, L, T},
        {"light3 under xform, xform under group",
         [](FlagGraph& g) {
             g.xform->appendChild(g.light3);
             g.group->appendChild(g.xform);
         },
         L | T, L | T, L | T},
        {"light2 removed", [](FlagGraph& g) { g.group->removeChild(g.light2.get()); }, L | T, L | T, L | T},
        {"light3 removed: the transform keeps its own flag", [](FlagGraph& g) { g.xform->removeChild(g.light3.get()); },
         L | T, L | T, T},
        {"light1 removed", [](FlagGraph& g) { g.group->removeChild(g.light1.get()); }, T, T, T},
        {"xform removed", [](FlagGraph& g) { g.group->removeChild(g.xform.get()); }, 0, 0, T},
    };
    FlagGraph graph;
    EXPECT_EQ(graph.light1->getFlags(), L);
    for (const Step& step : steps)
    {
        step.apply(graph);
        EXPECT_EQ(graph.root->getFlags(), step.root) << step.what;
        EXPECT_EQ(graph.group->getFlags(), step.group) << step.what;
        EXPECT_EQ(graph.xform->getFlags(), step.xform) << step.what;
    }
}

// A shared light keeps supplying its flag to the parent that still has it:
//
//   left   right
//      \   /
//      light
TEST(zeGroup, FlagsOfASharedChildStayWhereItStays)
{
    // Removing the light from one parent must recompute that parent alone. The light keeps its own
    // flag throughout, so the other side still has it.
    zeSmartPointer<zeGroup> left = makeNode<zeGroup>("left");
    zeSmartPointer<zeGroup> right = makeNode<zeGroup>("right");
    zeSmartPointer<zeTestLight> light = makeNode<zeTestLight>("light");
    left->appendChild(light);
    right->appendChild(light);
    left->removeChild(light.get());
    EXPECT_EQ(left->getFlags(), 0);
    EXPECT_EQ(right->getFlags(), zeNode::HAS_LIGHT);
}

TEST(zeGroup, OnlyMaskedFlagsPropagateAndSetFlagsStaysLocal)
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeGroup> group = makeNode<zeGroup>("group");
    root->appendChild(group);
    zeSmartPointer<zeNode> leaf = makeNode<zeNode>("leaf");
    // Neither flag is in the mask at first, so the group stays at 0.
    leaf->setFlags(zeNode::IS_COLLIDABLE | zeNode::IS_INVISIBLE);
    group->appendChild(leaf);
    EXPECT_EQ(group->getFlags(), 0);

    // The mask is static and applies to all nodes. It is kept here and put back at the end, or
    // tests that run later would see the collidable flag climb too.
    const std::uint32_t mask = zeNode::getPropagationMask();
    zeNode::setPropagationMask(mask | zeNode::IS_COLLIDABLE);
    // The leaf is now in the group twice. This second append brings the collidable flag up to the
    // root, while the invisible flag, still outside the mask, stays on the leaf.
    group->appendChild(leaf);
    EXPECT_EQ(root->getFlags(), zeNode::IS_COLLIDABLE);
    // A flag set directly stays on that node: the root does not receive it, and the flags already
    // there are kept.
    group->setFlags(zeNode::IS_DYNAMIC, true);
    EXPECT_EQ(group->getFlags(), zeNode::IS_COLLIDABLE | zeNode::IS_DYNAMIC);
    EXPECT_EQ(root->getFlags(), zeNode::IS_COLLIDABLE);
    group->removeChild(0);
    EXPECT_EQ(root->getFlags(), zeNode::IS_COLLIDABLE) << "the other entry still supplies it";
    // With the last supplier gone the collidable flag disappears from both levels, but the dynamic
    // flag, which was set on the group itself, must survive the update.
    group->removeChild(0);
    EXPECT_EQ(root->getFlags(), 0);
    EXPECT_EQ(group->getFlags(), zeNode::IS_DYNAMIC);
    zeNode::setPropagationMask(mask);
}

TEST(zeGroup, ReleasedGroupsLeaveTheParentListsOfSurvivingChildren)
{
    zeSmartPointer<zeNode> child = makeNode<zeNode>("child");
    zeSmartPointer<zeGroup> kept = makeNode<zeGroup>("kept");
    kept->appendChild(child);
    {
        // Ends with this block. The child outlives the group and would be left with two pointers
        // to a destroyed parent if the group did not remove its entries on release.
        zeSmartPointer<zeGroup> dropped = makeNode<zeGroup>("dropped");
        dropped->appendChild(child);
        dropped->appendChild(child);
        EXPECT_EQ(child->getParentCount(), 3);
    }
    EXPECT_EQ(parentNames(child), (Names{"kept"}));
}

// shared has two parents:  top   other
//                            \   /
//                           shared
TEST(zeGroup, TransformabilityNeedsAnUnsharedPathToEveryChild)
{
    zeSmartPointer<zeGroup> top = makeNode<zeGroup>("top");
    zeSmartPointer<zeGroup> other = makeNode<zeGroup>("other");
    zeSmartPointer<zeGroup> shared = makeNode<zeGroup>("shared");
    // A node without a parent is not shared, so it can be transformed.
    EXPECT_TRUE(shared->isTransformable());
    top->appendChild(shared);
    EXPECT_TRUE(top->isTransformable());
    EXPECT_TRUE(shared->isTransformable()) << "an empty group with one parent";
    other->appendChild(shared);
    // A second parent makes the group shared: moving it for one parent would move it for the
    // other. The answer carries up, so top can no longer be transformed either.
    EXPECT_FALSE(shared->isTransformable());
    EXPECT_FALSE(top->isTransformable());
    zeSmartPointer<zeNode> leaf = makeNode<zeNode>("leaf");
    top->appendChild(leaf);
    other->appendChild(leaf);
    // The rule is not limited to groups; a plain node with two parents fails as well.
    EXPECT_FALSE(leaf->isTransformable());
}

// Notes its name and the x translation whenever it is transformed. The list is shared by all
// instances, so it shows the order of the calls across the graph.
class zeTestTransformRecorder : public zeNode
{
    ZE_OBJECT(zeTestTransformRecorder, zeNode)

public:
    void transform(const Math::zeMatrix44f& m) override { seen.push_back(std::string(getName()) + ":" + std::to_string(m.m[12])); }
    static inline std::vector<std::string> seen;
};
ZE_DEFINE_OBJECT(zeTestTransformRecorder)

TEST(zeGroup, TransformReachesEveryChildInOrder)
{
    zeSmartPointer<zeGroup> group = makeNode<zeGroup>("g");
    zeSmartPointer<zeGroup> inner = makeNode<zeGroup>("inner");
    group->appendChild(makeNode<zeTestTransformRecorder>("a"));
    // The nested group stands between two recorders, so a correct walk enters it in place and puts
    // b between a and c.
    group->appendChild(inner);
    inner->appendChild(makeNode<zeTestTransformRecorder>("b"));
    group->appendChild(makeNode<zeTestTransformRecorder>("c"));
    Math::zeMatrix44f m;
    m.m[12] = 2;
    // The list is static and outlives a test run, so old entries are cleared first.
    zeTestTransformRecorder::seen.clear();
    group->transform(m);
    EXPECT_EQ(zeTestTransformRecorder::seen, (Names{"a:2.000000", "b:2.000000", "c:2.000000"}));
}

/*
  The copies of this graph keep its sharing, and their parent lists agree with their child lists:

     root
     /  \
    a    b
     \  /
     leaf
*/
TEST(zeGroup, CopiesListThemselvesAsParentsOfTheirChildren)
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeGroup> a = makeNode<zeGroup>("a");
    zeSmartPointer<zeGroup> b = makeNode<zeGroup>("b");
    zeSmartPointer<zeTestLight> leaf = makeNode<zeTestLight>("leaf");
    root->appendChild(a);
    root->appendChild(b);
    a->appendChild(leaf);
    b->appendChild(leaf);

    // A shallow copy shares the children of the original. The leaf therefore gains a third parent
    // entry, while the copy itself is attached nowhere.
    zeSmartPointer<Core::zeObject> shallow = a->createCopyRef(Core::kZECopyShallow);
    auto* copyOfA = zeGroup::dynamicCast(shallow.get());
    ASSERT_NE(copyOfA, nullptr);
    EXPECT_EQ(copyOfA->getChild(0), leaf.get());
    EXPECT_EQ(copyOfA->getParentCount(), 0);
    // The last a is the copy, which carries the name of its original.
    EXPECT_EQ(parentNames(leaf), (Names{"a", "b", "a"}));

    // A deep copy duplicates the nodes but keeps the sharing: both copied groups must point to one
    // new leaf.
    zeSmartPointer<Core::zeObject> deep = root->createCopyRef(Core::kZECopyDeep);
    auto* copy = zeGroup::dynamicCast(deep.get());
    ASSERT_NE(copy, nullptr);
    auto* copiedA = zeGroup::dynamicCast(copy->getChild(0));
    auto* copiedB = zeGroup::dynamicCast(copy->getChild(1));
    ASSERT_TRUE(copiedA != nullptr && copiedB != nullptr);
    zeNode* copiedLeaf = copiedA->getChild(0);
    EXPECT_NE(copiedLeaf, leaf.get());
    EXPECT_EQ(copiedB->getChild(0), copiedLeaf);
    // The copied leaf lists just its two new parents, in the order of the children. Copying the
    // original's parent list would have given three entries that point outside the copy.
    EXPECT_EQ(copiedLeaf->getParentCount(), 2);
    EXPECT_EQ(copiedLeaf->getParent(0), copiedA);
    EXPECT_EQ(copiedLeaf->getParent(1), copiedB);
    EXPECT_EQ(copiedA->getParent(0), copy);
    // The copied root must have the light flag too, though its light sits two levels below.
    EXPECT_EQ(copy->getFlags(), zeNode::HAS_LIGHT);
    EXPECT_EQ(copiedLeaf->getHandle(), leaf->getHandle());
}

} // namespace zeGroupTest
