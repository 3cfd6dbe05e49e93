// Graphs saved to scene files and read back.

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGroup.h>
#include "tests/sg/support/zeSgTestNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeGraphFileTest {

std::vector<std::uint8_t> save(zeNode* root)
{
    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef("root"), root});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(contents, bytes);
    return bytes;
}

zeSmartPointer<zeGroup> load(const std::vector<std::uint8_t>& bytes)
{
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
    group->setFlags(zeNode::IS_COLLIDABLE, true);

    zeSmartPointer<zeGroup> read = load(save(root));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_TRUE(read->isAlikeDeep(root));
    auto* readXform = zeTestTransform::dynamicCast(read->getChild(0));
    auto* readGroup = zeGroup::dynamicCast(read->getChild(1));
    ASSERT_TRUE(readXform != nullptr && readGroup != nullptr);
    EXPECT_EQ(childNames(read), (std::vector<std::string>{"xform", "group"}));
    zeNode* readLight = readXform->getChild(0);
    EXPECT_EQ(readXform->getChild(1), readLight);
    EXPECT_EQ(readGroup->getChild(0), readLight);
    EXPECT_EQ(readLight->getParentCount(), 3);
    EXPECT_EQ(occurrences(readXform, readLight), 2);
    EXPECT_EQ(occurrences(readGroup, readLight), 1);
    EXPECT_EQ(occurrences(read, readXform), 1);
    EXPECT_EQ(read->getParentCount(), 0);

    EXPECT_EQ(read->getFlags(), zeNode::HAS_LIGHT | zeNode::HAS_TRANSFORM);
    EXPECT_EQ(readGroup->getFlags(), zeNode::HAS_LIGHT | zeNode::IS_COLLIDABLE);
    for (const zeNode* node : std::vector<const zeNode*>{read.get(), readLight, readXform})
        EXPECT_EQ(node->getHandle(), node->getMeta()->nodeHandle) << node->getName();
    auto* readBox = Math::zeAABox::dynamicCast(readLight->getBound());
    ASSERT_NE(readBox, nullptr);
    EXPECT_EQ(readBox->getMax().z, 3.0f);

    readXform->postFileRead();
    EXPECT_EQ(occurrences(readXform, readLight), 2) << "linking children again changes nothing";
}

TEST(zeGraphFile, EmptyChildEntriesAreDropped)
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    root->appendChild(makeNode<zeNode>("a"));
    root->appendChild(makeNode<zeNode>("b"));
    root->getChildList()->Core::zeObjectList::insert(1, nullptr);
    root->getChildList()->Core::zeObjectList::append(nullptr);

    zeSmartPointer<zeGroup> read = load(save(root));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(childNames(read), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(occurrences(read, read->getChild(1)), 1);
}

// Saving, reading and releasing a chain of nested groups takes no stack per level.
TEST(zeGraphFile, ADeepChainSavesReadsAndReleases)
{
    constexpr std::int32_t kDepth = 100000;
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeGroup* last = root;
    for (std::int32_t i = 1; i < kDepth; ++i)
    {
        zeSmartPointer<zeGroup> next = zeGroup::_instantiateRef();
        last->appendChild(next);
        last = next;
    }
    last->appendChild(makeNode<zeTestLight>("bottom"));
    EXPECT_EQ(root->getFlags(), zeNode::HAS_LIGHT);

    zeSmartPointer<zeGroup> read = load(save(root));
    root = nullptr;
    ASSERT_NE(read.get(), nullptr);
    std::int32_t depth = 1;
    const zeNode* node = read;
    while (const zeGroup* group = zeGroup::dynamicCast(node))
    {
        ASSERT_EQ(group->getChildCount(), 1) << "at depth " << depth;
        node = group->getChild(0);
        ASSERT_EQ(node->getParent(0), group);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth + 1);
    EXPECT_STREQ(node->getName(), "bottom");
}

} // namespace zeGraphFileTest
