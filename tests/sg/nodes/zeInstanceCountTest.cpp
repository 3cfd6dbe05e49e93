#include <zesg/sg/nodes/zeInstanceCount.h>

#include <zesg/sg/nodes/zeGroup.h>
#include "tests/sg/support/zeSgTestNodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeInstanceCountTest {

/*
   root ─┬─ a ─┬─ leaf
         │     └─ leaf       (twice in a's list)
         ├─ b ─── a
         └─ leaf
   Paths: root; a, a/leaf ×2; b, b/a, b/a/leaf ×2; leaf: 9.
*/
TEST(zeInstanceCount, CountsEveryPathFromTheRoot)
{
    zeSmartPointer<zeGroup> root = makeNode<zeGroup>("root");
    zeSmartPointer<zeGroup> a = makeNode<zeGroup>("a");
    zeSmartPointer<zeGroup> b = makeNode<zeGroup>("b");
    zeSmartPointer<zeTestLight> leaf = makeNode<zeTestLight>("leaf");
    a->appendChild(leaf);
    a->appendChild(leaf);
    b->appendChild(a);
    root->appendChild(a);
    root->appendChild(b);
    root->appendChild(leaf);
    EXPECT_EQ(zeGetInstanceCount(root), 9u);
    EXPECT_EQ(zeGetInstanceCount(b), 4u) << "only what is below the root counts";
    EXPECT_EQ(zeGetInstanceCount(leaf), 1u);
    EXPECT_EQ(zeGetInstanceCount(nullptr), 0u);
}

// Each group holds the next one twice: n levels give 2^n - 1 paths above the leaf, 2^n with it,
// counted in a few steps a level; past 64 levels the count saturates.
TEST(zeInstanceCount, DoubledChildrenCountFastAndSaturate)
{
    struct Case
    {
        int levels;
        std::uint64_t instances;
    };
    const Case cases[] = {
        {25, (std::uint64_t{1} << 26) - 1},
        {40, (std::uint64_t{1} << 41) - 1},
        {63, std::numeric_limits<std::uint64_t>::max()},
        {200, std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeNode> node = makeNode<zeTestLight>("leaf").get();
        for (int level = 0; level < c.levels; ++level)
        {
            zeSmartPointer<zeGroup> group = zeGroup::_instantiateRef();
            group->appendChild(node);
            group->appendChild(node);
            node = group.get();
        }
        EXPECT_EQ(zeGetInstanceCount(node), c.instances) << c.levels << " levels";
    }
}

} // namespace zeInstanceCountTest
