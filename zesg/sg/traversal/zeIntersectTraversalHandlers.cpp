#include <zesg/sg/traversal/zeIntersectTraversalHandlers.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeIntersectTraversal.h>

#include <algorithm>

namespace Qel::Sg {

namespace {

ZE_TRAVERSAL_RETURN mapped(ZE_TRAVERSAL_RETURN result)
{
    return result == ZE_TRAVERSAL_STOP ? ZE_TRAVERSAL_STOP : ZE_TRAVERSAL_CONTINUE;
}

/// The box of the positions a stream-vertex attribute draws; false when it draws none.
bool boxOf(const Attrs::zeGeometryAttr2& attribute, Math::zeVec3f& min, Math::zeVec3f& max)
{
    const Gfx::zeVertexData* stream = attribute.findVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0);
    if (stream == nullptr || !stream->isConsistent() || stream->getData() == nullptr)
        return false;
    const auto* positions = static_cast<const Math::zeVec3f*>(stream->getData()->getData());
    bool found = false;
    for (std::uint64_t element = 0; element < attribute.getElementCount(); ++element)
    {
        const std::int64_t vertex = attribute.getVertexOfElement(element);
        if (vertex < 0 || vertex >= stream->getVertexCount())
            break;
        const Math::zeVec3f& p = positions[vertex];
        min = found ? Math::zeVec3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)) : p;
        max = found ? Math::zeVec3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)) : p;
        found = true;
    }
    return found;
}

/// The box of an attribute without skinning data; false for any other attribute.
bool boxOf(const Attrs::zeAttr* attribute, Math::zeVec3f& min, Math::zeVec3f& max)
{
    if (const auto* interleaved = Attrs::zeGeometryAttr::dynamicCast(attribute))
    {
        const Gfx::zeVertexFormat format = interleaved->getVertexFormat();
        return format.getBlendWeightCount() == 0 && format.getBlendIndexCount() == 0 && interleaved->getBound(min, max);
    }
    if (const auto* streams = Attrs::zeGeometryAttr2::dynamicCast(attribute))
        return streams->getVertexArray() != nullptr &&
               streams->getVertexArray()->findVertexData(Gfx::ZE_GFX_COMPONENT_BLEND_WEIGHT, 0) == nullptr &&
               boxOf(*streams, min, max);
    return false;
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
        Math::zeVec3f low;
        Math::zeVec3f high;
        if (!boxOf(geometry.getGeometryAttr(i), low, high))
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
    const std::int32_t count = children->getCount();
    const zeSmartPointer<Core::zeObject>* child = children->getArray();
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (i + kAhead < count)
            __builtin_prefetch(child[i + kAhead].get());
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
    if (group->getChildCount() == 0 || intersection->isMissedByRays(group))
        return ZE_TRAVERSAL_CONTINUE;
    intersection->pushNode(group);
    ZE_TRAVERSAL_RETURN result = intersection->intersect(group, false);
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
