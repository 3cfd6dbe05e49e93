/*
 * Checks how a traversal finds the handler for a node's class, and how return codes, the node
 * select function and begin/end shape the walk. Most tests build a small graph, run
 * zeRecordingTraversal over it and compare the visited names with an expected list. The handler
 * tables belong to the traversal classes and are shared by their instances, so the test that
 * changes handlers first gives its traversal a copy. zeTestLateNode has to stay unregistered until
 * its own test, which measures the tables growing by one entry.
 */
#include <zesg/sg/traversal/zeTraversal.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeTimer.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGroup.h>
#include "tests/sg/support/zeSgTestNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeTraversalTest {

using Names = std::vector<std::string>;

/// A leaf that tells its handler what to return.
class zeTestAnswerLeaf : public zeNode
{
    ZE_OBJECT(zeTestAnswerLeaf, zeNode)

public:
    // Returned by recordNode after the name is recorded, so a leaf that prunes or stops the walk
    // still appears in the visited list.
    ZE_TRAVERSAL_RETURN answer = ZE_TRAVERSAL_CONTINUE;
};
ZE_DEFINE_OBJECT(zeTestAnswerLeaf)

/// A group class with a row of its own in the recording traversal, and one derived from it.
class zeTestSpecialGroup : public zeGroup
{
    ZE_OBJECT(zeTestSpecialGroup, zeGroup)
};
ZE_DEFINE_OBJECT(zeTestSpecialGroup)

class zeTestSpecialGroupChild : public zeTestSpecialGroup
{
    // No rule names this class, so its handler has to come from zeTestSpecialGroup and not from
    // the more distant zeGroup.
    ZE_OBJECT(zeTestSpecialGroupChild, zeTestSpecialGroup)
};
ZE_DEFINE_OBJECT(zeTestSpecialGroupChild)

/// A traversal class with a table and rules of its own, as the library's traversals have: it
/// records the names of the nodes it visits.
class zeRecordingTraversal : public zeTraversal
{
    ZE_OBJECT(zeRecordingTraversal, zeTraversal)

public:
    // Ties the table to the life of the class: the registerClass given to installClassTable here
    // is the one userUnregister gives back to releaseClassTable.
    static void arkRegisterUser()
    {
        installClassTable(travProcs, &registerClass);
        _Meta->registerClassDestructor(&userUnregister);
    }
    // Hides the base's static function of the same name, so the class it is called on decides
    // which table comes back.
    static zeTraversalFunctionList* _getTraversalFunctions() { return travProcs; }

    // The markers go into the same list as the node names, so one comparison checks the order of
    // begin, nodes and end. Walks started with dispatch leave no markers.
    void begin(zeNode*) override { visited.push_back("begin"); }
    void end(zeNode*) override { visited.push_back("end"); }

    // Records before it descends, which puts a parent ahead of its children in the list, and hands
    // the result of zeTraverseGroup up unchanged so that a stop from below reaches the caller.
    static ZE_TRAVERSAL_RETURN recordSpecial(zeTraversal* traversal, Core::zeObject* node)
    {
        record(traversal, node, "special:");
        return zeTraverseGroup(traversal, node);
    }
    static ZE_TRAVERSAL_RETURN recordGroup(zeTraversal* traversal, Core::zeObject* node)
    {
        record(traversal, node, "");
        return zeTraverseGroup(traversal, node);
    }
    // Does not descend. A node that is no zeTestAnswerLeaf, such as a zeTestLight, answers
    // CONTINUE.
    static ZE_TRAVERSAL_RETURN recordNode(zeTraversal* traversal, Core::zeObject* node)
    {
        record(traversal, node, "");
        const zeTestAnswerLeaf* leaf = zeTestAnswerLeaf::dynamicCast(node);
        return leaf != nullptr ? leaf->answer : ZE_TRAVERSAL_CONTINUE;
    }

    Names visited;

protected:
    // Points the instance at the shared table, not at a copy, so a handler set through one
    // instance would show in the others until that instance gets a table of its own.
    void cacheTravProcs() override { _travProcs = travProcs; }

private:
    static void record(zeTraversal* traversal, Core::zeObject* node, const char* prefix)
    {
        // Both casts are unchecked: they hold because these handlers are listed only in this
        // class's rules, against node classes.
        static_cast<zeRecordingTraversal*>(traversal)->visited.push_back(prefix + std::string(static_cast<zeNode*>(node)->getName()));
    }
    static void registerClass(Core::zeMetaObject* nodeClass)
    {
        // The rows run from the most derived class to the base. A zeTestSpecialGroupChild fits all
        // three and is expected to get recordSpecial; a zeTestTransform fits the last two and is
        // expected to get recordGroup.
        static const zeTraversalRule rules[] = {
            {&zeTestSpecialGroup::getClassTypeLazy, &recordSpecial},
            {&zeGroup::getClassTypeLazy, &recordGroup},
            {&zeNode::getClassTypeLazy, &recordNode},
        };
        // The base's registration works on this table first, so that the rules applied after it
        // have the last word on the entry for nodeClass.
        zeTraversal::_registerClass(travProcs, nodeClass);
        _applyRules(travProcs, nodeClass, rules);
    }
    static void userUnregister() { releaseClassTable(travProcs, &registerClass); }

    static inline zeTraversalFunctionList* travProcs = nullptr;
};
ZE_DEFINE_OBJECT(zeRecordingTraversal)

zeSmartPointer<zeRecordingTraversal> makeRecorder()
{
    return zeRecordingTraversal::_instantiateRef();
}

// Looks the same classes up through a plain and a recording traversal. Classes without a row of
// their own, such as zeTestLight, show that the lookup climbs to a base, and zeNodeList stands for
// a class that is not a node and has no handler in either table.
TEST(zeTraversalRules, EveryNodeClassGetsTheHandlerOfItsNearestListedBase)
{
    zeSmartPointer<zeTraversal> plain = zeTraversal::_instantiateRef();
    zeSmartPointer<zeRecordingTraversal> recorder = makeRecorder();
    struct Case
    {
        Core::zeMetaObject* nodeClass;
        zeTraversalFunction plain;
        zeTraversalFunction recorder;
    };
    const Case cases[] = {
        {zeNode::getClassMetaSafe(), &zeTraverseNode, &zeRecordingTraversal::recordNode},
        {zeTestLight::getClassMetaSafe(), &zeTraverseNode, &zeRecordingTraversal::recordNode},
        {zeGroup::getClassMetaSafe(), &zeTraverseGroup, &zeRecordingTraversal::recordGroup},
        {zeTestTransform::getClassMetaSafe(), &zeTraverseGroup, &zeRecordingTraversal::recordGroup},
        {zeTestSpecialGroup::getClassMetaSafe(), &zeTraverseGroup, &zeRecordingTraversal::recordSpecial},
        {zeTestSpecialGroupChild::getClassMetaSafe(), &zeTraverseGroup, &zeRecordingTraversal::recordSpecial},
        {zeNodeList::getClassMetaSafe(), nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(plain->getFunction(c.nodeClass), c.plain) << c.nodeClass->getName();
        EXPECT_EQ(recorder->getFunction(c.nodeClass), c.recorder) << c.nodeClass->getName();
    }
    // A negative handle marks a class that has no place in the tables, in line with the null
    // handlers expected for it above.
    EXPECT_LT(zeTraversal::getNodeHandle(zeNodeList::getClassMeta()), 0);
    // Neither instance had its table replaced, so each must still point at the one its class owns.
    EXPECT_EQ(plain->getTraversalFunctions(), zeTraversal::_getTraversalFunctions());
    EXPECT_EQ(recorder->getTraversalFunctions(), zeRecordingTraversal::_getTraversalFunctions());
    EXPECT_NE(zeTraversal::_getTraversalFunctions(), zeRecordingTraversal::_getTraversalFunctions());
}

// Registered only by this test, after the traversal tables exist.
class zeTestLateNode : public zeTestSpecialGroup
{
    // Deriving from zeTestSpecialGroup makes the inherited handler visible: the walk below must
    // record the name with the "special:" prefix.
    ZE_OBJECT(zeTestLateNode, zeTestSpecialGroup)
};
ZE_DEFINE_OBJECT(zeTestLateNode)

TEST(zeTraversalRules, ALateNodeClassGetsTheNextHandleInEveryTable)
{
    // The result is dropped on purpose: making a recorder ensures that the recording class and its
    // table exist before the late node class is registered.
    makeRecorder();
    zeTraversalFunctionList* plain = zeTraversal::_getTraversalFunctions();
    zeTraversalFunctionList* recorder = zeRecordingTraversal::_getTraversalFunctions();
    // Handles serve as table indexes, so the next class registered gets the present count. With 12
    // entries it would get handle 12, and both tables would grow to 13.
    const std::int32_t count = plain->getCount();
    ASSERT_EQ(recorder->getCount(), count);
    // Guards the premise of the test: had anything registered the class earlier, the counts below
    // would not move.
    ASSERT_FALSE(Core::zeIsRegistered(zeTestLateNode::getClassMeta()));

    zeSmartPointer<zeTestLateNode> node = makeNode<zeTestLateNode>("late");
    EXPECT_EQ(node->getHandle(), count);
    EXPECT_EQ(plain->getCount(), count + 1);
    EXPECT_EQ(recorder->getCount(), count + 1);
    zeSmartPointer<zeRecordingTraversal> traversal = makeRecorder();
    traversal->apply(node);
    EXPECT_EQ(traversal->visited, (Names{"begin", "special:late", "end"}));
}

/*
  The graph the visiting tests walk:

        root
       /  |  \
      a   g   d
         / \
        b   c
*/
struct Graph
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeTestAnswerLeaf> a = makeNode<zeTestAnswerLeaf>("a");
    // A subclass of zeGroup, not a plain one, so that a handler set for zeGroup alone leaves g
    // with its own.
    zeSmartPointer<zeTestTransform> g = makeNode<zeTestTransform>("g");
    zeSmartPointer<zeTestAnswerLeaf> b = makeNode<zeTestAnswerLeaf>("b");
    zeSmartPointer<zeNode> c = makeNode<zeNode>("c");
    zeSmartPointer<zeTestAnswerLeaf> d = makeNode<zeTestAnswerLeaf>("d");

    // The order of appending is the order of visiting, so a full walk gives root, a, g, b, c, d.
    Graph()
    {
        root->appendChild(a);
        root->appendChild(g);
        root->appendChild(d);
        g->appendChild(b);
        g->appendChild(c);
    }
};

TEST(zeTraversalDispatch, ReturnCodesEndTheGroupOrTheWholeWalk)
{
    struct Case
    {
        ZE_TRAVERSAL_RETURN answerOfB;
        ZE_TRAVERSAL_RETURN result;
        Names visited;
    };
    // PRUNE from b drops its later sibling c, but g itself reports CONTINUE and the walk goes on
    // to d. STOP travels up through g and root, so d is dropped too and dispatch returns STOP.
    const Case cases[] = {
        {ZE_TRAVERSAL_CONTINUE, ZE_TRAVERSAL_CONTINUE, {"root", "a", "g", "b", "c", "d"}},
        {ZE_TRAVERSAL_PRUNE, ZE_TRAVERSAL_CONTINUE, {"root", "a", "g", "b", "d"}},
        {ZE_TRAVERSAL_STOP, ZE_TRAVERSAL_STOP, {"root", "a", "g", "b"}},
    };
    for (const Case& c : cases)
    {
        Graph graph;
        graph.b->answer = c.answerOfB;
        zeSmartPointer<zeRecordingTraversal> traversal = makeRecorder();
        EXPECT_EQ(traversal->dispatch(graph.root), c.result);
        EXPECT_EQ(traversal->visited, c.visited) << c.answerOfB;
    }
}

TEST(zeTraversalDispatch, ApplyBracketsTheWalkWithBeginAndEnd)
{
    Graph graph;
    // The walk stops at the first leaf, yet "end" is still expected: apply calls end however the
    // walk finished.
    graph.a->answer = ZE_TRAVERSAL_STOP;
    zeSmartPointer<zeRecordingTraversal> traversal = makeRecorder();
    traversal->apply(graph.root);
    EXPECT_EQ(traversal->visited, (Names{"begin", "root", "a", "end"}));
}

// Decides by name alone, so a test steers the selection by renaming a node; any name but these two
// is walked as usual.
ZE_TRAVERSAL_SELECT_NODE_RETURN selectByName(zeTraversal*, zeNode* node)
{
    const std::string name = node->getName();
    if (name == "ignore")
        return ZE_SELECT_NODE_IGNORE;
    if (name == "pass")
        return ZE_SELECT_NODE_PASS_THROUGH;
    return ZE_SELECT_NODE_TRAVERSE;
}

TEST(zeTraversalDispatch, NodeSelectionSkipsOrPassesThroughNodes)
{
    struct Case
    {
        const char* renamed;
        const char* as;
        Names visited;
    };
    // Ignoring g drops its whole subtree, while passing through it drops only g and keeps b and c.
    // Of the passed-through leaves, the zeTestAnswerLeaf a goes unrecorded, but the plain zeNode c
    // is still recorded, under its new name. Ignoring the root leaves nothing, and dispatch still
    // returns CONTINUE.
    const Case cases[] = {
        {"g", "ignore", {"root", "a", "d"}},
        {"g", "pass", {"root", "a", "b", "c", "d"}},
        {"c", "pass", {"root", "a", "g", "b", "pass", "d"}},
        {"a", "pass", {"root", "g", "b", "c", "d"}},
        {"root", "ignore", {}},
    };
    for (const Case& c : cases)
    {
        Graph graph;
        zeNode* renamed = zeNode::findNamedNodeOfType(graph.root, c.renamed, zeNode::getClassMeta());
        ASSERT_NE(renamed, nullptr);
        renamed->setName(c.as);
        zeSmartPointer<zeRecordingTraversal> traversal = makeRecorder();
        traversal->setNodeSelectFunction(&selectByName);
        // Setting the function does not switch it on; the state flag has to be set as well.
        EXPECT_FALSE(traversal->getNodeSelectFunctionState());
        traversal->setNodeSelectFunctionState(true);
        EXPECT_EQ(traversal->dispatch(graph.root), ZE_TRAVERSAL_CONTINUE);
        EXPECT_EQ(traversal->visited, c.visited) << c.renamed << " as " << c.as;
    }
}

TEST(zeTraversalDispatch, AHandlerSetForAClassServesThatClassOnly)
{
    Graph graph;
    zeSmartPointer<zeRecordingTraversal> traversal = makeRecorder();
    // The traversal starts out on the table shared by its class. Without this copy the setFunction
    // calls below would change the handlers of every recorder, which the last getFunction check
    // would catch.
    zeSmartPointer<Core::zeObject> table = traversal->getTraversalFunctions()->createCopyRef(Core::kZECopyShallow);
    traversal->setTraversalFunctions(zeTraversalFunctionList::dynamicCast(table.get()));
    traversal->setFunction(zeGroup::getClassMetaSafe(), &zeTraverseNode);
    // zeNodeList has no handle and so no entry to set; the final check makes sure this call did
    // not give it one.
    traversal->setFunction(zeNodeList::getClassMetaSafe(), &zeTraverseNode);

    traversal->dispatch(graph.root);
    EXPECT_EQ(traversal->visited, Names{}) << "the root is a plain group";
    // Starts at g because the root no longer leads there. The list is still empty after the first
    // walk, so it holds the names of this one only.
    traversal->dispatch(graph.g);
    EXPECT_EQ(traversal->visited, (Names{"g", "b", "c"})) << "a group subclass keeps its handler";
    EXPECT_EQ(makeRecorder()->getFunction(zeGroup::getClassMeta()), &zeRecordingTraversal::recordGroup)
        << "the class table is untouched";
    EXPECT_LT(zeTraversal::getNodeHandle(zeNodeList::getClassMeta()), 0);
}

TEST(zeTraversalDispatch, TheDeepestGraphFitsTheStack)
{
    // Leaves one level for the leaf. If kMaxDepth were 100, the root and the loop would make 99
    // groups and the leaf the 100th node, giving kDepth + 1 names.
    constexpr int kDepth = zeGroup::kMaxDepth - 1;
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("level");
    // A raw pointer is enough, since the parent keeps each group alive after `next` goes out of
    // scope.
    zeGroup* last = root;
    for (int i = 1; i < kDepth; ++i)
    {
        zeSmartPointer<zeGroup> next = makeNode<zeGroup>("level");
        last->appendChild(next);
        last = next;
    }
    last->appendChild(makeNode<zeTestAnswerLeaf>("bottom"));
    zeSmartPointer<zeRecordingTraversal> traversal = makeRecorder();
    traversal->dispatch(root);
    // Has to be an ASSERT: back() must not be called on an empty list.
    ASSERT_EQ(traversal->visited.size(), static_cast<std::size_t>(kDepth + 1));
    EXPECT_EQ(traversal->visited.back(), "bottom");
}

// A group this wide is walked with its children fetched ahead; every kind of child, with and
// without children, bound or attribute list, must be visited as in a narrow group.
TEST(zeTraversalDispatch, AWideGroupOfMixedChildrenIsWalkedInOrder)
{
    constexpr int kWidth = 50;
    struct Case
    {
        int answering;
        ZE_TRAVERSAL_RETURN answer;
        ZE_TRAVERSAL_RETURN result;
        int lastVisited;
    };
    // `answering` is the index of the child that gives `answer`, and -1 picks none. It must be a
    // multiple of 5, as 25 and 40 are, because only those children are answer leaves.
    const Case cases[] = {
        {-1, ZE_TRAVERSAL_CONTINUE, ZE_TRAVERSAL_CONTINUE, kWidth - 1},
        {25, ZE_TRAVERSAL_PRUNE, ZE_TRAVERSAL_CONTINUE, 25},
        {40, ZE_TRAVERSAL_STOP, ZE_TRAVERSAL_STOP, 40},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
        Names expected{"root"};
        for (int i = 0; i < kWidth; ++i)
        {
            const std::string name = std::to_string(i);
            // The kinds repeat every five children: an answer leaf, an empty group, an attribute
            // set, then two groups that each hold a set.
            switch (i % 5)
            {
            case 0: {
                zeSmartPointer<zeTestAnswerLeaf> leaf = makeNode<zeTestAnswerLeaf>(name.c_str());
                if (i == c.answering)
                    leaf->answer = c.answer;
                root->appendChild(leaf);
                break;
            }
            case 1:
                root->appendChild(makeNode<zeGroup>(name.c_str()));
                break;
            case 2: {
                zeSmartPointer<zeAttrSet> set = makeNode<zeAttrSet>(name.c_str());
                // Takes the attribute list away from children 2, 12, 22 and so on; 7, 17 and the
                // rest keep the one they were made with.
                if (i % 10 == 2)
                    set->setAttrs(nullptr);
                const zeSmartPointer<Math::zeAABox> bound = Math::zeAABox::_instantiateRef();
                set->setBound(bound);
                root->appendChild(set);
                break;
            }
            default: {
                zeSmartPointer<zeGroup> group = makeNode<zeGroup>(name.c_str());
                group->appendChild(makeNode<zeAttrSet>((name + "/set").c_str()));
                root->appendChild(group);
                break;
            }
            }
            // The expected list grows along with the graph, with a nested set right after its
            // group. When child 40 stops the walk this gives the root, 41 children and 16 nested
            // sets, 58 names in all.
            if (i <= c.lastVisited)
                expected.push_back(name);
            if (i % 5 >= 3 && i <= c.lastVisited)
                expected.push_back(name + "/set");
        }
        zeSmartPointer<zeRecordingTraversal> traversal = makeRecorder();
        EXPECT_EQ(traversal->dispatch(root), c.result);
        EXPECT_EQ(traversal->visited, expected) << c.answering;
    }
}

TEST(zeTraversalTime, FollowsTheClockUntilTheUserTimeStateIsOn)
{
    zeSmartPointer<zeTraversal> traversal = zeTraversal::_instantiateRef();
    EXPECT_EQ(traversal->_timeLong, -1);
    // Set while the user time state is off, so the getters keep following the global clock; the
    // value is kept and shows once the state is on.
    traversal->setTimeAsLong(42);
    const std::int64_t before = Core::zeTimer::getGlobalTimeAsLong();
    EXPECT_GE(traversal->getTime(), before);
    EXPECT_FALSE(traversal->getUserTimeState());
    traversal->setUserTimeState(true);
    EXPECT_EQ(traversal->getTimeAsLong(), 42);
    // A negative user time must come back unchanged, not clamped to zero.
    traversal->setTime(-5);
    EXPECT_EQ(traversal->getTime(), -5);
}

TEST(zeTraversalTables, CopiesShareTheTableAndTablesAreNeverStored)
{
    zeSmartPointer<zeRecordingTraversal> traversal = makeRecorder();
    // Even a deep copy must refer to the table of the class instead of duplicating it.
    zeSmartPointer<Core::zeObject> copy = traversal->createCopyRef(Core::kZECopyDeep);
    auto* copied = zeRecordingTraversal::dynamicCast(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getTraversalFunctions(), zeRecordingTraversal::_getTraversalFunctions());
    // A table holds function addresses, which mean nothing in another process, so neither the
    // reference to it nor its entries may be written to a file.
    EXPECT_FALSE(zeTraversal::k_travProcs->isPersistent());
    EXPECT_FALSE(zeTraversalFunctionList::getClassMetaSafe()->getMetaField("_data")->isPersistent());
}

} // namespace zeTraversalTest
