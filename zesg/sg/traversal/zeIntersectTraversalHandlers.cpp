/*
 * Runs an intersection query over a scene graph, depth first, testing bounds before anything below
 * them. Each handler that tests a node pushes it first, so that a hit can report its path, then
 * calls the traversal's intersect. Groups and transforms go on to their children, through
 * dispatch, only when the answer is CONTINUE. The stacks and the hit tests belong to the
 * traversal, and no state is kept here between calls. A geometry without a bound has one stored on
 * it, so a query can write to the graph.
 */
#include <zesg/sg/traversal/zeIntersectTraversalHandlers.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/compile/zeBoundingBoxesMaker.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeIntersectTraversal.h>

#include <algorithm>

namespace Qel::Sg {

namespace {

// PRUNE concerns only the node just tested. visitChildren ends its loop when a child answers
// PRUNE, so passing it up would let one pruned geometry hide the siblings after it.
ZE_TRAVERSAL_RETURN mapped(ZE_TRAVERSAL_RETURN result)
{
    return result == ZE_TRAVERSAL_STOP ? ZE_TRAVERSAL_STOP : ZE_TRAVERSAL_CONTINUE;
}

/// The box of an attribute without skinning data; min above max for any other attribute.
void boxOf(Attrs::zeAttr* attribute, Math::zeVec3f& min, Math::zeVec3f& max)
{
    // When no box is computed, min and max keep the caller's values, so the caller must pass in an
    // inverted box to tell the cases apart. Skinning moves vertices away from their stored
    // positions, so a box of those positions need not enclose them.
    if (auto* interleaved = Attrs::zeGeometryAttr::dynamicCast(attribute))
    {
        const Gfx::zeVertexFormat format = interleaved->getVertexFormat();
        if (format.getBlendWeightCount() == 0 && format.getBlendIndexCount() == 0)
            zeBoundingBoxesMaker::computeBound(interleaved, &min, &max);
    }
    else if (auto* streams = Attrs::zeGeometryAttr2::dynamicCast(attribute))
    {
        if (streams->getVertexArray() != nullptr &&
            streams->getVertexArray()->findVertexData(Gfx::ZE_GFX_COMPONENT_BLEND_WEIGHT, 0) == nullptr)
            zeBoundingBoxesMaker::computeBound(streams, &min, &max);
    }
}

/// Gives `geometry` the box of its unskinned attributes; false when none has a box.
bool giveBound(zeGeometry& geometry)
{
    constexpr float kFar = 1e20f;
    Math::zeVec3f min(kFar, kFar, kFar);
    Math::zeVec3f max(-kFar, -kFar, -kFar);
    bool found = false;
    for (std::int32_t i = 0; i < geometry.getGeometryAttrCount(); ++i)
    {
        Math::zeVec3f low(kFar, kFar, kFar);
        Math::zeVec3f high(-kFar, -kFar, -kFar);
        boxOf(geometry.getGeometryAttr(i), low, high);
        // An attribute without a box still has low.x = 1e20 above high.x = -1e20 and is skipped;
        // the negated test also rejects NaN in x. Two attributes spanning x 0 to 2 and 5 to 7 give
        // a union of 0 to 7.
        if (!(low.x <= high.x))
            continue;
        min.set(std::min(min.x, low.x), std::min(min.y, low.y), std::min(min.z, low.z));
        max.set(std::max(max.x, high.x), std::max(max.y, high.y), std::max(max.z, high.z));
        found = true;
    }
    if (!found)
        return false;
    zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRefFromPool(geometry.getMemoryPool());
    if (!box)
        return false;
    box->set(min, max);
    // The box stays on the geometry, so later queries find a bound and do not compute it again.
    geometry.setBound(box.get());
    return true;
}

/// The group traversal of the engine, fetching each child and its bound a few children ahead
/// (most children of a wide group are only tested against their bound).
ZE_TRAVERSAL_RETURN visitChildren(zeTraversal* traversal, const zeGroup& group)
{
    constexpr std::int32_t kAhead = 4;
    const zeNodeList* children = group.getChildList();
    if (children == nullptr)
        return ZE_TRAVERSAL_CONTINUE;
    // The count and the array pointer are read once, so the list must not be resized while its
    // children are visited.
    const std::int32_t count = children->getCount();
    const zeSmartPointer<Core::zeObject>* child = children->getArray();
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (i + kAhead < count)
            __builtin_prefetch(child[i + kAhead].get());
        // Child 4 is requested at i = 0 and its bound at i = 2, before its visit at i = 4. Reading
        // the bound's address touches the child itself, hence the null test.
        if (i + kAhead / 2 < count && child[i + kAhead / 2] != nullptr)
            __builtin_prefetch(static_cast<const zeNode*>(child[i + kAhead / 2].get())->getBound());
        const ZE_TRAVERSAL_RETURN result = traversal->dispatch(static_cast<zeNode*>(child[i].get()));
        if (result == ZE_TRAVERSAL_PRUNE)
            return ZE_TRAVERSAL_CONTINUE;
        if (result == ZE_TRAVERSAL_STOP)
            return ZE_TRAVERSAL_STOP;
    }
    return ZE_TRAVERSAL_CONTINUE;
}

} // namespace

ZE_TRAVERSAL_RETURN zeIntersectGeometry(zeTraversal* traversal, Core::zeObject* node)
{
    auto* intersection = static_cast<zeIntersectTraversal*>(traversal);
    auto* geometry = static_cast<zeGeometry*>(node);
    if (geometry->getBound() == nullptr && !giveBound(*geometry))
        return ZE_TRAVERSAL_CONTINUE;
    intersection->pushNode(geometry);
    const ZE_TRAVERSAL_RETURN result = intersection->intersect(geometry, true);
    intersection->popNode();
    return mapped(result);
}

ZE_TRAVERSAL_RETURN zeIntersectTransform(zeTraversal* traversal, Core::zeObject* node)
{
    auto* intersection = static_cast<zeIntersectTraversal*>(traversal);
    auto* transform = static_cast<zeTransform*>(node);
    // The transform's bound does not move with its own matrix: it may be tested first.
    if (intersection->isMissedByRays(transform))
        return ZE_TRAVERSAL_CONTINUE;
    transform->update(intersection->getTimeAsLong());
    intersection->pushNode(transform);
    ZE_TRAVERSAL_RETURN result = intersection->intersect(transform, false);
    if (result == ZE_TRAVERSAL_CONTINUE)
    {
        // Pushed only after the transform's own bound was tested, because that bound already
        // includes this matrix. With a move of 10 along x, a child at 0 to 1 lies at 10 to 11,
        // where the parent's bound already is.
        intersection->pushMatrix(*transform->getMatrix());
        result = visitChildren(traversal, *transform);
        intersection->popMatrix();
    }
    intersection->popNode();
    return mapped(result);
}

ZE_TRAVERSAL_RETURN zeIntersectGroup(zeTraversal* traversal, Core::zeObject* node)
{
    auto* intersection = static_cast<zeIntersectTraversal*>(traversal);
    auto* group = static_cast<zeGroup*>(node);
    // Both early exits come before pushNode, so they leave nothing to pop.
    if (group->getChildCount() == 0 || intersection->isMissedByRays(group))
        return ZE_TRAVERSAL_CONTINUE;
    intersection->pushNode(group);
    // Rays meet the bound of a compiled graph as they meet a geometry's.
    const bool isCompiledGraph = intersection->getMode(zeIntersectTraversal::RAYS_VOLUME) != 0 &&
                                 group->isOfType(zeCompiledGraph::getClassTypeLazy());
    ZE_TRAVERSAL_RETURN result = intersection->intersect(group, false, isCompiledGraph);
    if (result == ZE_TRAVERSAL_CONTINUE)
        result = visitChildren(traversal, *group);
    intersection->popNode();
    return mapped(result);
}

ZE_TRAVERSAL_RETURN zeIntersectNode(zeTraversal*, Core::zeObject*)
{
    return ZE_TRAVERSAL_CONTINUE;
}

} // namespace Qel::Sg
