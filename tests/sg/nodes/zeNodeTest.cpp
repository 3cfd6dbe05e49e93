/*
 * Covers what a plain node offers: class handle, flags, bound, insertion of a group above it,
 * search by name, and the typed node lists. Most cases build a small graph with named nodes and
 * compare child and parent names afterwards. Reference counts are checked where ownership matters:
 * a parent's child list holds a reference to the child, while the non-counting list holds none.
 */
#include <zesg/sg/nodes/zeNode.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/nodes/zeGroup.h>
#include "tests/sg/support/zeSgTestNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeNodeTest {

using Names = std::vector<std::string>;

TEST(zeNode, NewNodesCarryTheirClassHandleAndInherentFlags)
{
    zeSmartPointer<zeNode> node = makeNode<zeNode>("n");
    zeSmartPointer<zeTestLight> light = makeNode<zeTestLight>("l");
    EXPECT_GE(node->getHandle(), 0);
    // The handle belongs to the class, not to the single node, so it has to equal the one in the
    // class's meta object.
    EXPECT_EQ(node->getHandle(), zeNode::getClassMeta()->nodeHandle);
    EXPECT_EQ(light->getHandle(), zeTestLight::getClassMeta()->nodeHandle);
    EXPECT_NE(light->getHandle(), node->getHandle());
    EXPECT_EQ(node->getFlags(), 0);
    EXPECT_EQ(light->getFlags(), zeNode::HAS_LIGHT);
    EXPECT_EQ(node->getParentCount(), 0);
    EXPECT_FALSE(node->hasChildren());

    // Wrong values first, so the right handle below can only come from resetFields().
    light->_handle = -7;
    light->_flags = 0;
    light->resetFields(false);
    EXPECT_EQ(light->getHandle(), zeTestLight::getClassMeta()->nodeHandle);
}

TEST(zeNode, SetFlagsChangesTheNodeAlone)
{
    zeSmartPointer<zeGroup> parent = makeNode<zeGroup>("p");
    zeSmartPointer<zeNode> node = makeNode<zeNode>("n");
    parent->appendChild(node);
    // The value argument defaults to true. The calls add up: two flags on, IS_DYNAMIC off again,
    // IS_INVISIBLE on, which leaves two.
    node->setFlags(zeNode::HAS_TRANSFORM | zeNode::IS_DYNAMIC);
    node->setFlags(zeNode::IS_DYNAMIC, false);
    node->setFlags(zeNode::IS_INVISIBLE, true);
    EXPECT_EQ(node->getFlags(), zeNode::HAS_TRANSFORM | zeNode::IS_INVISIBLE);
    // Unlike appending a child with flags, setFlags() passes nothing up to the parent.
    EXPECT_EQ(parent->getFlags(), 0);
}

TEST(zeNode, SetBoundHoldsOneReference)
{
    zeSmartPointer<zeNode> node = makeNode<zeNode>("n");
    zeSmartPointer<Math::zeAABox> first = Math::zeAABox::_instantiateRef();
    zeSmartPointer<Math::zeAABox> second = Math::zeAABox::_instantiateRef();
    node->setBound(first);
    EXPECT_EQ(node->getBound(), first.get());
    // One reference is the test's own pointer, the other the node's.
    EXPECT_EQ(first->getRefCount(), 2);
    node->setBound(second);
    EXPECT_EQ(first->getRefCount(), 1);
    // Null clears the bound and releases the reference to the old one.
    node->setBound(nullptr);
    EXPECT_EQ(second->getRefCount(), 1);
}

/*
  node sits between x and y under both parents, twice under p2:

         p1            p2
      /  |  \      /  |  |  \
     x  node  y   x  node node y
*/
TEST(zeNode, InsertGroupAboveTakesTheNodesPlaceUnderEveryParent)
{
    zeSmartPointer<zeGroup> p1 = makeNode<zeGroup>("p1");
    zeSmartPointer<zeGroup> p2 = makeNode<zeGroup>("p2");
    zeSmartPointer<zeNode> x = makeNode<zeNode>("x");
    zeSmartPointer<zeNode> y = makeNode<zeNode>("y");
    // A light instead of a plain node, so that its HAS_LIGHT flag can be followed up through the
    // new group.
    zeSmartPointer<zeTestLight> node = makeNode<zeTestLight>("node");
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (zeNode* child : {x.get(), static_cast<zeNode*>(node.get()), y.get()})
        p1->appendChild(child);
    for (zeNode* child : {x.get(), static_cast<zeNode*>(node.get()), static_cast<zeNode*>(node.get()), y.get()})
        p2->appendChild(child);

    zeSmartPointer<zeGroup> group = makeNode<zeGroup>("G");
    node->insertGroupAbove(group);
    EXPECT_EQ(childNames(p1), (Names{"x", "G", "y"}));
    // Each of the two places under p2 is replaced, not just the first one found.
    EXPECT_EQ(childNames(p2), (Names{"x", "G", "G", "y"}));
    EXPECT_EQ(childNames(group), (Names{"node"}));
    EXPECT_EQ(parentNames(node), (Names{"G"}));
    // Parents are counted once per place: one under p1 and two under p2.
    EXPECT_EQ(group->getParentCount(), 3);
    EXPECT_EQ(group->getFlags(), zeNode::HAS_LIGHT);
    EXPECT_EQ(p1->getFlags(), zeNode::HAS_LIGHT);
    // The test's pointer and G's child list; the three old places have let go of the node.
    EXPECT_EQ(node->getRefCount(), 2);
}

TEST(zeNode, InsertGroupAboveRefusesGroupsThatWouldMakeACycle)
{
    zeSmartPointer<zeGroup> parent = makeNode<zeGroup>("parent");
    zeSmartPointer<zeGroup> node = makeNode<zeGroup>("node");
    zeSmartPointer<zeGroup> below = makeNode<zeGroup>("below");
    parent->appendChild(node);
    node->appendChild(below);
    // below is already a child of node, so placing it above would close a loop. The node itself
    // and null are refused in the same way, and the checks show that the graph is left as it was.
    node->insertGroupAbove(below);
    node->insertGroupAbove(node);
    node->insertGroupAbove(nullptr);
    EXPECT_EQ(childNames(parent), (Names{"node"}));
    EXPECT_EQ(childNames(node), (Names{"below"}));
    EXPECT_EQ(parentNames(node), (Names{"parent"}));
}

/*
  Searched graph (leaves are plain nodes, the others groups):

           root
         /   |   \
       "a"  g1    "b"
      leaf   |    group
            "a"
           group
             |
            "A"
           group
*/
TEST(zeNode, FindNamedNodeOfTypeSearchesDepthFirstByExactName)
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeNode> leafA = makeNode<zeNode>("a");
    zeSmartPointer<zeGroup> g1 = makeNode<zeGroup>("g1");
    zeSmartPointer<zeGroup> groupA = makeNode<zeGroup>("a");
    zeSmartPointer<zeGroup> upperA = makeNode<zeGroup>("A");
    zeSmartPointer<zeGroup> groupB = makeNode<zeGroup>("b");
    root->appendChild(leafA);
    root->appendChild(g1);
    root->appendChild(groupB);
    g1->appendChild(groupA);
    groupA->appendChild(upperA);

    const Core::zeMetaObject* group = zeGroup::getClassMetaSafe();
    const Core::zeMetaObject* node = zeNode::getClassMetaSafe();
    struct Case
    {
        const char* name;
        const Core::zeMetaObject* type;
        const zeNode* expected;
    };
    // The type filters before a match is accepted: "a" as a group passes over leafA and goes on to
    // groupA under g1, while "a" as a node stops at leafA. Case counts, so "A" finds upperA and
    // "B" finds nothing. The start node itself can match, as "root" shows.
    const Case cases[] = {
        {"a", group, groupA}, {"a", node, leafA},     {"A", group, upperA}, {"b", group, groupB},
        {"root", group, root}, {"B", node, nullptr}, {"", node, nullptr},   {nullptr, node, nullptr},
        {"a", zeTestLight::getClassMetaSafe(), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zeNode::findNamedNodeOfType(root, c.name, c.type), c.expected) << (c.name != nullptr ? c.name : "null");
    EXPECT_EQ(zeNode::findNamedNodeOfType(nullptr, "a", node), nullptr);
}

TEST(zeNode, TypedNodeListsOnlyTakeNodes)
{
    zeSmartPointer<zeNodeList> list = zeNodeList::_instantiateRef();
    zeSmartPointer<zeNodeList> notANode = zeNodeList::_instantiateRef();
    EXPECT_TRUE(list->accepts(makeNode<zeGroup>("g").get()));
    // A node list is an object but not a node, so the check goes by class.
    EXPECT_FALSE(list->accepts(notANode.get()));
    zeSmartPointer<zeNodeListList> lists = zeNodeListList::_instantiateRef();
    EXPECT_TRUE(lists->accepts(list.get()));
    zeSmartPointer<zeNonRefCountedNodeList> parents = zeNonRefCountedNodeList::_instantiateRef();
    zeSmartPointer<zeNode> node = makeNode<zeNode>("n");
    parents->append(node);
    // Still 1 after the append: this list keeps no node alive, so whoever uses it must hold the
    // node elsewhere.
    EXPECT_EQ(node->getRefCount(), 1);
    EXPECT_EQ(parents->get(0), node.get());
}

} // namespace zeNodeTest
