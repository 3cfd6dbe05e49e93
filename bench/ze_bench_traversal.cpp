// Traversal speed: an application's handlers count the nodes of a tree of groups and leaves.
// Prints the time per visited node and the heap allocations per traversal.
//
//   countReadTree/1000000   1,000,000 nodes read from a scene file, as an application loads them
//   countReadTree/10000     a tree that stays in the caches: the cost of dispatch itself
//   countBuiltTree/1000000  1,000,000 nodes built in code, each node's parent list made beside it

#include "bench/zeBenchTableReporter.h"
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/traversal/zeTraversal.h>

#include "tests/support/zeAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;

namespace zeBenchTraversal {

constexpr std::int32_t kChildrenPerGroup = 8;
constexpr std::int32_t kGroupDepth = 16;

/// A tree of `nodes` nodes: every group has kChildrenPerGroup children, of which two are groups
/// down to depth kGroupDepth. Nodes are made depth-first, in the order a scene file stores them.
zeSmartPointer<zeGroup> makeTree(std::int64_t nodes)
{
    struct Open
    {
        zeGroup* group;
        std::int32_t depth;
        std::int32_t made;
    };
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    std::vector<Open> open{{root.get(), 0, 0}};
    for (std::int64_t made = 1; made < nodes; ++made)
    {
        while (open.back().made == kChildrenPerGroup)
            open.pop_back();
        Open& parent = open.back();
        if (parent.depth < kGroupDepth && parent.made++ % 4 == 0)
        {
            zeSmartPointer<zeGroup> group = zeGroup::_instantiateRef();
            parent.group->appendChild(group);
            open.push_back({group.get(), parent.depth + 1, 0});
        }
        else
        {
            zeSmartPointer<zeNode> leaf = zeNode::_instantiateRef();
            parent.group->appendChild(leaf);
        }
    }
    return root;
}

zeSmartPointer<zeGroup> saveAndRead(zeGroup* root)
{
    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef("root"), root});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(contents, bytes);
    Core::zeZEBContents read;
    if (Core::zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "tree", read) != kSuccess)
        return nullptr;
    return zeGroup::dynamicCast(read.entries[0].object.get());
}

std::int64_t visited = 0;

ZE_TRAVERSAL_RETURN countNode(zeTraversal*, Core::zeObject*)
{
    ++visited;
    return ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN countGroup(zeTraversal* traversal, Core::zeObject* group)
{
    ++visited;
    return zeTraverseGroup(traversal, group);
}

void countNodes(benchmark::State& state, zeGroup* root, std::int64_t nodes)
{
    if (root == nullptr)
    {
        state.SkipWithError("the tree did not read back");
        return;
    }
    zeSmartPointer<zeTraversal> traversal = zeTraversal::_instantiateRef();
    zeSmartPointer<Core::zeObject> table = traversal->getTraversalFunctions()->createCopyRef(Core::kZECopyShallow);
    traversal->setTraversalFunctions(zeTraversalFunctionList::dynamicCast(table.get()));
    traversal->setFunction(zeGroup::getClassMetaSafe(), &countGroup);
    traversal->setFunction(zeNode::getClassMetaSafe(), &countNode);

    std::int64_t traversalAllocations = 0;
    for (auto _ : state)
    {
        visited = 0;
        const std::int64_t before = Qel::Test::zeAllocationCount;
        traversal->apply(root);
        traversalAllocations += Qel::Test::zeAllocationCount - before;
        if (visited != nodes)
            state.SkipWithError("the traversal missed nodes");
    }
    const auto iterations = static_cast<double>(state.iterations());
    // A rate of (nodes x 1e-9) per second, inverted: nanoseconds per node.
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(nodes) * iterations * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_traversal"] = static_cast<double>(traversalAllocations) / iterations;
}

void countReadTree(benchmark::State& state)
{
    libZESg_arkRegister();
    zeSmartPointer<zeGroup> root = saveAndRead(makeTree(state.range(0)));
    countNodes(state, root, state.range(0));
}
BENCHMARK(countReadTree)->Arg(1000000)->Arg(10000)->Unit(benchmark::kMillisecond);

void countBuiltTree(benchmark::State& state)
{
    libZESg_arkRegister();
    zeSmartPointer<zeGroup> root = makeTree(state.range(0));
    countNodes(state, root, state.range(0));
}
BENCHMARK(countBuiltTree)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace zeBenchTraversal

ZE_BENCH_TABLE_MAIN("traversal")
