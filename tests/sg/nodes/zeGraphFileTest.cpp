// Graphs saved to scene files and read back.

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGroup.h>
#include "tests/sg/support/zeSgTestNodes.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeGraphFileTest {

// Writes the graph below root into memory as a file with a single entry, the form that load
// expects.
std::vector<std::uint8_t> save(zeNode* root)
{
    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef("root"), root});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(contents, bytes);
    return bytes;
}

// Reads bytes made by save and hands back the root. It returns null with a test failure when
// reading fails or the entry count is not 1, and null alone when the entry is no group, so callers
// assert on the result before using it.
zeSmartPointer<zeGroup> load(const std::vector<std::uint8_t>& bytes)
{
    // The node classes must be registered before reading, since the reader creates objects by
    // their class.
    zeArkRegisterForZEBFiles();
    Core::zeZEBContents contents;
    Core::zeZEBReader reader;
    if (reader.readFromMemory(bytes.data(), bytes.size(), "graph.zeb", contents) != kSuccess || contents.entries.size() != 1)
    {
        ADD_FAILURE() << reader.getError();
        return nullptr;
    }
    return zeGroup::dynamicCast(contents.entries[0].object.get());
}

// Counts how often parent stands in the child's parent list. A child attached twice to one parent
// has two entries there, so a plain search would not be enough.
std::int32_t occurrences(const zeNode* parent, const zeNode* child)
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < child->getParentCount(); ++i)
        count += child->getParent(i) == parent ? 1 : 0;
    return count;
}

/*
  The light occurs twice under the transform and once under the group:

           root
          /    \
       xform   group
        | |      |
       light  light
*/
TEST(zeGraphFile, ReadBackKeepsStructureNamesFlagsSharingAndParents)
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeTestTransform> xform = makeNode<zeTestTransform>("xform");
    zeSmartPointer<zeGroup> group = makeNode<zeGroup>("group");
    zeSmartPointer<zeTestLight> light = makeNode<zeTestLight>("light");
    zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRef();
    box->set({-1, -2, -3}, {1, 2, 3});
    light->setBound(box);
    root->appendChild(xform);
    root->appendChild(group);
    xform->appendChild(light);
    xform->appendChild(light);
    group->appendChild(light);
    // This flag is set on the group alone; the checks on flags below show that it is stored but
    // does not climb to the root.
    group->setFlags(zeNode::IS_COLLIDABLE, true);

    zeSmartPointer<zeGroup> read = load(save(root));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_TRUE(read->isAlikeDeep(root));
    auto* readXform = zeTestTransform::dynamicCast(read->getChild(0));
    auto* readGroup = zeGroup::dynamicCast(read->getChild(1));
    ASSERT_TRUE(readXform != nullptr && readGroup != nullptr);
    EXPECT_EQ(childNames(read), (std::vector<std::string>{"xform", "group"}));
    // Comparing pointers proves the sharing: the three places in the graph must hold one light,
    // not equal copies, which a comparison by content might accept.
    zeNode* readLight = readXform->getChild(0);
    EXPECT_EQ(readXform->getChild(1), readLight);
    EXPECT_EQ(readGroup->getChild(0), readLight);
    // Two entries from the transform and one from the group.
    EXPECT_EQ(readLight->getParentCount(), 3);
    EXPECT_EQ(occurrences(readXform, readLight), 2);
    EXPECT_EQ(occurrences(readGroup, readLight), 1);
    EXPECT_EQ(occurrences(read, readXform), 1);
    EXPECT_EQ(read->getParentCount(), 0);

    // The root collects the light flag from below and the transform flag from xform. The group has
    // no transform under it and so lacks that flag.
    EXPECT_EQ(read->getFlags(), zeNode::HAS_LIGHT | zeNode::HAS_TRANSFORM);
    EXPECT_EQ(readGroup->getFlags(), zeNode::HAS_LIGHT | zeNode::IS_COLLIDABLE);
    for (const zeNode* node : std::vector<const zeNode*>{read.get(), readLight, readXform})
        EXPECT_EQ(node->getHandle(), node->getMeta()->nodeHandle) << node->getName();
    auto* readBox = Math::zeAABox::dynamicCast(readLight->getBound());
    ASSERT_NE(readBox, nullptr);
    EXPECT_EQ(readBox->getMax().z, 3.0f);

    // Runs the step that links children to their parents a second time. It must recognise the
    // existing links, or the light would list the transform four times instead of twice.
    readXform->postFileRead();
    EXPECT_EQ(occurrences(readXform, readLight), 2) << "linking children again changes nothing";
}

TEST(zeGraphFile, EmptyChildEntriesAreDropped)
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    root->appendChild(makeNode<zeNode>("a"));
    root->appendChild(makeNode<zeNode>("b"));
    // The qualified calls go to the base list directly, past anything the node list does itself,
    // and leave the entries a, null, b, null.
    root->getChildList()->Core::zeObjectList::insert(1, nullptr);
    root->getChildList()->Core::zeObjectList::append(nullptr);

    zeSmartPointer<zeGroup> read = load(save(root));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(childNames(read), (std::vector<std::string>{"a", "b"}));
    // Child b moves from index 2 to index 1 when the gap closes, and must still have exactly one
    // parent entry.
    EXPECT_EQ(occurrences(read, read->getChild(1)), 1);
}

// A chain of kMaxDepth nodes: `root` at the top, `bottom` (a leaf) at the foot.
struct Chain
{
    zeSmartPointer<zeGroup> root;
    // A plain pointer to the last group, valid only while root keeps the chain alive.
    zeGroup* lowest = nullptr;
};

// Builds a chain of the given number of groups, root included: a value of 3 gives the root and two
// groups below it. The checked form goes through appendChild and its depth limit, the unchecked
// one bypasses both and also leaves out the parent entries that appendChild makes.
Chain makeChain(std::int32_t groups, bool checked)
{
    Chain chain{makeNode<zeGroup>("root"), nullptr};
    chain.lowest = chain.root;
    for (std::int32_t i = 1; i < groups; ++i)
    {
        zeSmartPointer<zeGroup> next = zeGroup::_instantiateRef();
        // Unchecked, the list is edited directly, as a hostile file would have it.
        if (checked)
            EXPECT_GE(chain.lowest->appendChild(next), 1) << "level " << i;
        else
        {
            // A new group has no child list yet, so one is created before the list is edited.
            if (chain.lowest->getChildList() == nullptr)
                chain.lowest->_childList = zeNodeList::_instantiateRef();
            chain.lowest->getChildList()->append(next);
        }
        // Once attached, the new group is held by its parent's list, so the plain pointer outlives
        // next.
        chain.lowest = next;
    }
    return chain;
}

// The deepest graph: one group or leaf more, above or below, is refused with a warning, and the
// graph saves, reads and releases.
TEST(zeGraphFile, AGraphIsAtMostMaxDepthNodesDeep)
{
    // Leaves room for exactly one more node: 2047 groups here, and the bottom group makes 2048.
    Chain chain = makeChain(zeGroup::kMaxDepth - 1, true);
    // Created after the chain, so that it collects just the warnings of the two refusals below.
    zeWarningCollector warnings;
    zeSmartPointer<zeGroup> bottom = makeNode<zeGroup>("bottom");
    EXPECT_EQ(chain.lowest->appendChild(bottom), 1);
    // Depth is checked in both directions: one node too many below the foot, then one too many
    // above the root. The second case needs the height of the child's own graph, since the new
    // parent has nothing above it.
    EXPECT_EQ(bottom->appendChild(makeNode<zeTestLight>("deeper")), -1);
    zeSmartPointer<zeGroup> above = zeGroup::_instantiateRef();
    EXPECT_EQ(above->appendChild(chain.root), -1);
    EXPECT_EQ(chain.root->getParentCount(), 0);
    ASSERT_EQ(warnings.warnings.size(), 2u);
    EXPECT_EQ(warnings.first(), "a scene graph is at most 2048 nodes deep: a child that would make it deeper is refused");
    EXPECT_EQ(above->appendChild(makeNode<zeTestLight>("beside")), 1) << "a shallow graph takes children";

    zeSmartPointer<zeGroup> read = load(save(chain.root));
    // Releases the original chain's root before the walk, so the graph that was read has to stand
    // without it.
    chain.root = nullptr;
    ASSERT_NE(read.get(), nullptr);
    std::int32_t depth = 1;
    const zeNode* node = read;
    // Walks down first children, counting the root as 1. The cast gives null for a node that is no
    // group, so the loop depends on the foot of the chain being a group without children.
    for (const zeGroup* group = read; group->getChildCount() > 0; group = zeGroup::dynamicCast(node))
    {
        node = group->getChild(0);
        ASSERT_EQ(node->getParent(0), group);
        ++depth;
    }
    EXPECT_EQ(depth, zeGroup::kMaxDepth);
    EXPECT_STREQ(node->getName(), "bottom");
}

// Graphs deeper than code can build (made by editing child lists directly) are not written: the
// reader would refuse them (see ZEBTest.ReferenceChainsStopAtTheDepthLimit for such files).
TEST(zeGraphFile, DeeperGraphsAreNotWritten)
{
    for (std::int32_t groups : {2100, 10000, 100000})
    {
        Core::zeZEBContents contents;
        // The chain is a temporary that ends with this statement; the reference in the entry is
        // what keeps the graph alive for the writer.
        contents.entries.push_back({Core::zeStringRef("root"), makeChain(groups, false).root.get()});
        Core::zeZEBWriter writer;
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(writer.writeToMemory(contents, bytes), kFailure) << groups;
        // The error text is checked too, so that a write that fails for some other reason does not
        // pass as the depth limit.
        EXPECT_NE(writer.getError().find("counted references"), std::string::npos) << writer.getError();
    }
}

} // namespace zeGraphFileTest
