/*
 * Writes small scene graphs to files, points a resolver at a file with a name, class and ordinal
 * to look for, and checks which node comes back. Warnings are redirected into one shared list that
 * is emptied before each resolve, so a test can count those of the latest attempt. Reference nodes
 * stored in the files carry resolvers of their own, which lets tests walk from file to file and
 * into cycles.
 */
#include <zesg/sg/scene/zeNodeRefResolver.h>

#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeResource.h>
#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/scene/zeSceneTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeNodeRefResolverTest {

/// A node that stands for a node of another file, as an application's reference node would.
class zeTestReferenceNode : public zeGroup
{
    ZE_OBJECT(zeTestReferenceNode, zeGroup)

public:
// The resolver is declared as a field so that it is written to and read from files with the node.
// The tests reach it as _reference.
#define zeTestReferenceNode_FIELDS(FIELD) FIELD(zeSmartPointer<zeNodeRefResolver>, reference)
    ZE_FIELDS(zeTestReferenceNode)
};
ZE_DEFINE_OBJECT(zeTestReferenceNode, zeNodeRefResolver)
ZE_DEFINE_FIELDS(zeTestReferenceNode)

/// A class derived from zeTransform, for the matches by class.
class zeTestTransform : public zeTransform
{
    ZE_OBJECT(zeTestTransform, zeTransform)
};
ZE_DEFINE_OBJECT(zeTestTransform)

std::vector<std::string> warnings;

// The handler is a plain function with no fixture to write to, hence the list at namespace level.
// It asks to continue, so a warning expected by a test does not stop the run.
int collectWarning(const char* text, const char*)
{
    warnings.emplace_back(text);
    return Core::kZEWarningContinue;
}

// A null name or class places no condition on the node, and nth counts matches from 1, so the
// defaults ask for the first match of any class.
zeSmartPointer<zeNodeRefResolver> makeResolver(const char* file, const char* name, Core::zeMetaObject* type = nullptr,
                                               std::int32_t nth = 1)
{
    zeSmartPointer<zeNodeRefResolver> resolver = zeNodeRefResolver::_instantiateRef();
    resolver->setFilename(file);
    resolver->setNodeName(name);
    resolver->setNodeType(type);
    resolver->setNthNode(nth);
    return resolver;
}

zeSmartPointer<zeTestReferenceNode> referenceTo(const char* file, const char* name)
{
    zeSmartPointer<zeTestReferenceNode> node = zeTestReferenceNode::_instantiateRef();
    node->_reference = makeResolver(file, name);
    return node;
}

class NodeRefResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sceneTestFolder();
        zeTestReferenceNode::arkRegister();
        zeTestTransform::arkRegister();
        warnings.clear();
        // The earlier handler is kept and put back in TearDown, so other tests do not report into
        // this list.
        previous = Core::zeSetWarningHandler(collectWarning);
    }
    void TearDown() override { Core::zeSetWarningHandler(previous); }

    /// The node `resolver` finds, with the warnings it gave.
    zeNode* resolve(zeNodeRefResolver* resolver)
    {
        warnings.clear();
        const bool found = resolver->resolveObject(nullptr, nullptr);
        // The return value and the stored object must agree, whether the search succeeds or fails.
        EXPECT_EQ(found, resolver->getResolvedObject() != nullptr);
        // The pointer is borrowed from the resolver. When a test passes a temporary resolver, the
        // result is good only for a comparison with null in the same expression; otherwise the
        // resolver or the node has to be held.
        return zeNode::dynamicCast(resolver->getResolvedObject());
    }

    Core::zeWarningHandler previous = nullptr;
};

// names.zeb:  root ─┬─ twin ── twin ── store (derived from zeTransform)
//                   └─ side ─┬─ plain (a zeTransform)
//                            └─ twin
TEST_F(NodeRefResolverTest, FindsByNameClassAndOrdinalInPreOrder)
{
    zeSmartPointer<zeGroup> root = namedGroup("root");
    zeSmartPointer<zeGroup> outer = namedGroup("twin");
    zeSmartPointer<zeGroup> inner = namedGroup("twin");
    zeSmartPointer<zeTestTransform> store = zeTestTransform::_instantiateRef();
    zeSmartPointer<zeGroup> side = namedGroup("side");
    zeSmartPointer<zeTransform> plain = zeTransform::_instantiateRef();
    plain->setName("plain");
    zeSmartPointer<zeGroup> last = namedGroup("twin");
    // The links fix the pre-order walk: root, outer twin, inner twin, store, side, plain, last
    // twin. The ordinals in the cases count along this sequence.
    root->appendChild(outer);
    outer->appendChild(inner);
    inner->appendChild(store);
    root->appendChild(side);
    side->appendChild(plain);
    side->appendChild(last);
    writeScene("names.zeb", root);

    struct Case
    {
        const char* name;
        Core::zeMetaObject* type;
        bool exact;
        std::int32_t nth;
        const char* expected; // the name of the node found ("store" for the unnamed one), or null
    };
    // The three twins answer to 1, 2 and 3, and 4 finds nothing. Asking for zeTransform accepts
    // the derived store first and plain second, while an exact match skips store and makes plain
    // the first. Likewise plain passes as a zeGroup unless the match is exact. Names are compared
    // with case, so "Twin" fails, and ordinal 0 matches nothing.
    const Case cases[] = {
        {nullptr, nullptr, false, 1, "root"},
        {"twin", nullptr, false, 1, "twin/outer"},
        {"twin", nullptr, false, 2, "twin/inner"},
        {"twin", nullptr, false, 3, "twin/last"},
        {"twin", nullptr, false, 4, nullptr},
        {nullptr, zeTransform::getClassMeta(), false, 1, "store"},
        {nullptr, zeTransform::getClassMeta(), true, 1, "plain"},
        {nullptr, zeTransform::getClassMeta(), false, 2, "plain"},
        {"plain", zeGroup::getClassMeta(), false, 1, "plain"},
        {"plain", zeGroup::getClassMeta(), true, 1, nullptr},
        {"Twin", nullptr, false, 1, nullptr},
        {"twin", nullptr, false, 0, nullptr},
    };
    // Turns the node found into the label used in the cases. store is the one node written without
    // a name, so a null name identifies it.
    auto nameOf = [&](const zeNode* node) -> std::string {
        if (node == nullptr)
            return "null";
        if (node->getName() == nullptr)
            return "store";
        if (std::string(node->getName()) != "twin")
            return node->getName();
        // The file's root went with its scene info, so the twins are told apart by their children.
        const zeGroup* twin = zeGroup::dynamicCast(node);
        // The last twin has no children, the outer one holds a named child (the inner twin), and
        // the inner one holds the unnamed store.
        if (twin->getChildCount() == 0)
            return "twin/last";
        return twin->getChild(0)->getName() != nullptr ? "twin/outer" : "twin/inner";
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeNodeRefResolver> resolver = makeResolver("names.zeb", c.name, c.type, c.nth);
        resolver->setMatchExactType(c.exact);
        EXPECT_EQ(nameOf(resolve(resolver)), c.expected != nullptr ? c.expected : "null")
            << (c.name ? c.name : "(any name)") << " " << (c.type ? c.type->getName() : "(any class)")
            << (c.exact ? " exactly" : "") << " #" << c.nth;
        // A successful search is silent, and a failed one warns exactly once.
        EXPECT_EQ(warnings.size(), c.expected != nullptr ? 0u : 1u);
    }
}

TEST_F(NodeRefResolverTest, SharedSubGraphsAreSearchedOncePerPath)
{
    zeSmartPointer<zeGroup> root = namedGroup("root");
    zeSmartPointer<zeGroup> left = namedGroup("left");
    zeSmartPointer<zeGroup> right = namedGroup("right");
    zeSmartPointer<zeCamera> camera = zeCamera::_instantiateRef();
    root->appendChild(left);
    root->appendChild(right);
    // One camera object hangs under both groups. The walk is root, left, camera, right, camera, so
    // it is met twice.
    left->appendChild(camera);
    right->appendChild(camera);
    writeScene("shared.zeb", root);

    zeSmartPointer<zeNodeRefResolver> second = makeResolver("shared.zeb", nullptr, zeCamera::getClassMeta(), 2);
    zeNode* found = resolve(second);
    ASSERT_NE(found, nullptr) << "the camera's second instance is the second match";
    EXPECT_TRUE(found->isOfExactType(zeCamera::getClassMeta()));
    // There are only two paths to the camera, so a third match does not exist.
    EXPECT_EQ(resolve(makeResolver("shared.zeb", nullptr, zeCamera::getClassMeta(), 3)), nullptr);
}

TEST_F(NodeRefResolverTest, ReferencesChainAcrossThreeFilesAndOutliveTheirFiles)
{
    zeSmartPointer<zeGroup> first = namedGroup("first");
    // The reference is stored unresolved: chain1 holds just the file and node name of its target.
    first->appendChild(referenceTo("chain2.zeb", "second"));
    writeScene("chain1.zeb", first);
    zeSmartPointer<zeGroup> second = namedGroup("second");
    second->appendChild(referenceTo("chain3.zeb", "third"));
    writeScene("chain2.zeb", second);
    zeSmartPointer<zeGroup> holder = namedGroup("holder");
    holder->appendChild(namedGroup("third"));
    writeScene("chain3.zeb", holder);
    // Lets go of the graphs built in memory, so what is found from here on was read from the
    // files.
    first = second = holder = nullptr;

    zeSmartPointer<zeNodeRefResolver> start = makeResolver("chain1.zeb", "first");
    zeSmartPointer<zeGroup> firstRead = zeGroup::dynamicCast(resolve(start));
    ASSERT_NE(firstRead.get(), nullptr);
    auto* toSecond = zeTestReferenceNode::dynamicCast(firstRead->getChild(0));
    ASSERT_NE(toSecond, nullptr);
    // Resolves with the resolver that was itself read from chain1, so the second step depends on
    // the first one's result.
    zeSmartPointer<zeGroup> secondRead = zeGroup::dynamicCast(resolve(toSecond->_reference));
    ASSERT_NE(secondRead.get(), nullptr);
    auto* toThird = zeTestReferenceNode::dynamicCast(secondRead->getChild(0));
    zeSmartPointer<zeNode> third = resolve(toThird->_reference);
    ASSERT_NE(third.get(), nullptr);
    EXPECT_STREQ(third->getName(), "third");
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Core::zeZEBResource.getDirectory("chain3.zeb"), nullptr) << "the file is forgotten once resolved";

    // The third file's root went with its scene info: the node found has no parent left to
    // point at, and lives on through the resolver alone.
    EXPECT_EQ(third->getParentCount(), 0);
    toThird->_reference->setResolvedObject(nullptr);
    // With the resolver's reference dropped, the local pointer is the only owner left. A higher
    // count would mean that something of the file still holds the node.
    EXPECT_EQ(third->getRefCount(), 1);
}

TEST_F(NodeRefResolverTest, CircularReferencesAreRefusedAfterOneRound)
{
    zeSmartPointer<zeGroup> a = namedGroup("a");
    a->appendChild(referenceTo("ring_b.zeb", "b"));
    writeScene("ring_a.zeb", a);
    zeSmartPointer<zeGroup> b = namedGroup("b");
    b->appendChild(referenceTo("ring_a.zeb", "a"));
    writeScene("ring_b.zeb", b);
    zeSmartPointer<zeGroup> self = namedGroup("self");
    self->appendChild(referenceTo("ring_self.zeb", "self"));
    writeScene("ring_self.zeb", self);

    // Follows the references from `node` as an application walking into them would.
    auto follow = [&](zeGroup* node) {
        // Counts the references that led to a node; the one that is refused is not counted.
        std::int32_t loads = 0;
        zeSmartPointer<zeGroup> current = node;
        // The limit of 10 ends the loop even if a cycle were never refused, so the test would fail
        // instead of hanging.
        while (current && current->getChildCount() > 0 && loads < 10)
        {
            auto* reference = zeTestReferenceNode::dynamicCast(current->getChild(0));
            current = zeGroup::dynamicCast(resolve(reference->_reference));
            loads += current ? 1 : 0;
        }
        return loads;
    };
    // The walk starts at the a built in memory, which came from no file. It loads b (1), then a
    // from its file (2), and that a's reference would load b a second time, which is refused.
    EXPECT_EQ(follow(a), 2) << "b, then a again, whose reference to b is on the chain";
    // resolve() empties the list on each call, so this one warning belongs to the refused step.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("refers back to itself"), std::string::npos) << warnings[0];
    // The self in memory loads the self in the file (1), whose reference to the same target is
    // then refused.
    EXPECT_EQ(follow(self), 1);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(NodeRefResolverTest, BadNamesAndMissingTargetsResolveToNullWithOneWarning)
{
    zeSmartPointer<zeGroup> root = namedGroup("root");
    writeScene("present.zeb", root);
    zeSmartPointer<Core::zeDirectory> noInfo = Core::zeDirectory::_instantiateRef();
    // A directory that holds the node but no scene info, so the file can be read yet does not say
    // which node is its root.
    noInfo->addObject(root, "root");
    ASSERT_EQ(Core::zeZEBResource.save((sceneTestFolder() + "/noinfo.zeb").c_str(), noInfo), kSuccess);
    // The folder must exist so that "inner/../present.zeb" leads to a real file. Its failure then
    // comes from the form of the name and not from a missing file; the absolute name below works
    // the same way.
    std::filesystem::create_directories(sceneTestFolder() + "/inner");
    // Each level holds the one below twice: 2^30 paths to search in a file of a few kilobytes.
    zeSmartPointer<zeGroup> doubling = namedGroup("bottom");
    // No node is called "nowhere", so a search without a limit would have to walk every path
    // before giving up.
    for (int level = 0; level < 30; ++level)
    {
        zeSmartPointer<zeGroup> above = zeGroup::_instantiateRef();
        above->appendChild(doubling);
        above->appendChild(doubling);
        doubling = above;
    }
    writeScene("doubling.zeb", doubling, false);

    const std::string absolute = sceneTestFolder() + "/present.zeb";
    const char* const names[] = {"",           "missing.zeb",   "noinfo.zeb", "../present.zeb", "inner/../present.zeb",
                                 absolute.c_str(), "doubling.zeb"};
    for (const char* name : names)
    {
        zeSmartPointer<zeNodeRefResolver> resolver = makeResolver(name, "nowhere");
        // Starts with an object already set, so a null result proves that a failed attempt also
        // clears what was found before.
        resolver->setResolvedObject(root);
        EXPECT_EQ(resolve(resolver), nullptr) << name;
        EXPECT_EQ(warnings.size(), 1u) << name;
    }
    EXPECT_EQ(resolve(makeResolver(nullptr, nullptr)), nullptr);
    // The same file resolves under its plain name, which shows that the failures above are due to
    // the names used.
    EXPECT_NE(resolve(makeResolver("present.zeb", "root")), nullptr);
    zeSmartPointer<zeNodeRefResolver> unknownClass = makeResolver("present.zeb", nullptr);
    // Written straight into the field because setNodeType() takes a class object, and an
    // unregistered class has none.
    unknownClass->_nodeType = Core::zeStringRef("zeNoSuchClass");
    EXPECT_EQ(resolve(unknownClass), nullptr) << "a class that is not registered matches nothing";
}

TEST_F(NodeRefResolverTest, StoresItsFieldsInFiles)
{
    zeSmartPointer<zeTestReferenceNode> node = referenceTo("x.zeb", "name");
    // Each field gets a value other than the one makeResolver() gives by default, so a field lost
    // in the file would be noticed.
    node->_reference->setNodeType(zeCamera::getClassMeta());
    node->_reference->setMatchExactType(true);
    node->_reference->setNthNode(3);
    // Gives the resolver a result at the time of writing, so that its absence after reading means
    // something.
    node->_reference->setResolvedObject(node);
    zeSmartPointer<zeGroup> root = namedGroup("root");
    root->appendChild(node);
    writeScene("fields.zeb", root);
    // The node owns the resolver and the resolver holds the node. Clearing the result breaks this
    // cycle, which would otherwise keep both alive.
    node->_reference->setResolvedObject(nullptr);

    // This resolver keeps the graph it reads alive, and the raw pointers below depend on that.
    zeSmartPointer<zeNodeRefResolver> toFile = makeResolver("fields.zeb", "root");
    const zeGroup* readRoot = zeGroup::dynamicCast(resolve(toFile));
    ASSERT_NE(readRoot, nullptr);
    const auto* readNode = zeTestReferenceNode::dynamicCast(readRoot->getChild(0));
    ASSERT_NE(readNode, nullptr);
    zeSmartPointer<zeNodeRefResolver> read = readNode->_reference;
    ASSERT_NE(read.get(), nullptr);
    EXPECT_STREQ(read->getFilename(), "x.zeb");
    EXPECT_STREQ(read->getNodeName(), "name");
    EXPECT_EQ(read->getNodeType(), zeCamera::getClassMeta());
    EXPECT_TRUE(read->getMatchExactType());
    EXPECT_EQ(read->getNthNode(), 3);
    EXPECT_EQ(read->getResolvedObject(), nullptr) << "what a reference found is not stored";
}

} // namespace zeNodeRefResolverTest
