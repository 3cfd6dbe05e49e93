/*
 * Counts root-to-node paths without walking each one. Reached first lists every distinct node with
 * its number of incoming child entries; the main loop then uses up those entries to visit nodes in
 * topological order, adding path counts as it goes. The graph must be acyclic, since a node on a
 * cycle would never become ready.
 */
#include <zesg/sg/nodes/zeInstanceCount.h>

#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Qel::Sg {

namespace {

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    // Compares against the room left before adding, because the sum itself could wrap.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::int32_t childCount(const zeNode* node)
{
    const zeGroup* group = zeGroup::dynamicCast(node);
    return group != nullptr ? group->getChildCount() : 0;
}

const zeNode* childOf(const zeNode* node, std::int32_t i)
{
    return static_cast<const zeGroup*>(node)->getChild(i);
}

/// The nodes below a root, each with the number of child entries that name it.
struct Reached
{
    std::unordered_map<const zeNode*, std::int32_t> index;
    std::vector<const zeNode*> nodes;
    std::vector<std::int64_t> entries;

    explicit Reached(const zeNode* root)
    {
        add(root);
        // The vector doubles as the work queue: add appends new nodes while the loop runs, so it
        // goes by index, not by iterator.
        for (std::size_t next = 0; next < nodes.size(); ++next)
            for (std::int32_t i = 0; i < childCount(nodes[next]); ++i)
                ++entries[add(childOf(nodes[next], i))];
    }

    std::int32_t add(const zeNode* node)
    {
        const auto [at, added] = index.try_emplace(node, static_cast<std::int32_t>(nodes.size()));
        if (added)
        {
            nodes.push_back(node);
            entries.push_back(0);
        }
        return at->second;
    }
};

} // namespace

std::uint64_t zeGetInstanceCount(const zeNode* root)
{
    if (root == nullptr)
        return 0;
    Reached reached(root);
    // In topological order (a node once every entry naming it is counted), each node hands its
    // paths to its children.
    std::vector<std::uint64_t> paths(reached.nodes.size(), 0);
    std::vector<std::int32_t> ready{0};
    paths[0] = 1;
    std::uint64_t total = 0;
    while (!ready.empty())
    {
        const std::int32_t current = ready.back();
        ready.pop_back();
        total = saturatingAdd(total, paths[current]);
        const zeNode* node = reached.nodes[current];
        for (std::int32_t i = 0; i < childCount(node); ++i)
        {
            const std::int32_t child = reached.index.at(childOf(node, i));
            // Runs once per child entry, so a child held twice receives the count twice. For a
            // root with two groups sharing one leaf, the leaf gets 1 + 1 = 2 and the total is 1 +
            // 1 + 1 + 2 = 5.
            paths[child] = saturatingAdd(paths[child], paths[current]);
            if (--reached.entries[child] == 0)
                ready.push_back(child);
        }
    }
    return total;
}

} // namespace Qel::Sg
