/*
 * Hands nodes that draw from prepared lists to the graph objects themselves and turns the outcome
 * into a traversal result. The static graph is configured on demand before it draws; the compiled
 * graph reports a status that decides between appending its list, drawing nothing and visiting the
 * node as a group.
 */
#include <zesg/sg/traversal/zeCommonTraversalGraphHandlers.h>

#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/compile/zeStaticGraph.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

namespace {

// PRUNE becomes CONTINUE, so it goes no further up than this node.
ZE_TRAVERSAL_RETURN mapped(ZE_TRAVERSAL_RETURN result)
{
    return result == ZE_TRAVERSAL_STOP ? ZE_TRAVERSAL_STOP : ZE_TRAVERSAL_CONTINUE;
}

} // namespace

ZE_TRAVERSAL_RETURN zeCommonTraverseStaticGraph(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    auto* graph = static_cast<zeStaticGraph*>(node);
    if (!graph->getConfigured())
        graph->configure(common);
    return mapped(graph->traverse(common));
}

ZE_TRAVERSAL_RETURN zeCommonTraverseCompiledGraph(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    auto* graph = static_cast<zeCompiledGraph*>(node);
    // State set above this node has to be in the output before the list appended below.
    common->emitPendingState();
    switch (graph->traverse(common))
    {
    case zeCompiledGraph::kNone:
        common->getSorter()->appendAttrs(graph->getCompiledList());
        return ZE_TRAVERSAL_CONTINUE;
    case zeCompiledGraph::kNothingToCompile:
    case zeCompiledGraph::kNoOutputGenerated:
        return ZE_TRAVERSAL_CONTINUE;
    default:
        return mapped(zeTraverseGroup(traversal, node));
    }
}

} // namespace Qel::Sg
