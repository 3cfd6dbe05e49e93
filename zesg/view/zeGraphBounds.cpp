/*
 * Works out boxes from the leaves up with an explicit stack: walk finishes a node once its
 * children have been looked at, and finish merges the children's extents into the node's own. The
 * extents sit in one map for the whole walk, so a second parent reuses the result of the first.
 * store and measure run the same walk and return the same box; only store writes bounds to the
 * nodes.
 */
#include <zesg/view/zeGraphBounds.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <unordered_map>
#include <vector>

namespace Qel::View {

namespace {

/// What one node contributes to its parents.
struct Extent
{
    zeSmartPointer<Math::zeAABox> box;
    /// A light set or an animated transform: the box cannot stand for the sub-graph.
    bool unbounded = false;
    // False from when a node is first reached until finish has run on it. A parent that finds it
    // false has met a node still on the stack, so the graph has a cycle there.
    bool done = false;
};

zeSmartPointer<Math::zeAABox> geometryBox(const Sg::zeGeometry& geometry)
{
    zeSmartPointer<Math::zeAABox> box = Math::zeAABox::_instantiateRef();
    for (std::int32_t i = 0; i < geometry.getGeometryAttrCount(); ++i)
        if (const auto* shape = Attrs::zeGeometryAttr::dynamicCast(geometry.getGeometryAttr(i)))
        {
            Math::zeVec3f min;
            Math::zeVec3f max;
            if (shape->getBound(min, max))
            {
                box->extendBy(min);
                box->extendBy(max);
            }
        }
    return box;
}

/// The extent of `node` from the finished extents of its children.
void finish(Sg::zeNode* node, Extent& extent, const std::unordered_map<Sg::zeNode*, Extent>& extents)
{
    extent.box = Math::zeAABox::_instantiateRef();
    if (const auto* geometry = Sg::zeGeometry::dynamicCast(node))
        extent.box->extendBy(*geometryBox(*geometry));
    const auto* transform = Sg::zeTransform::dynamicCast(node);
    // The flag does not empty the box: walk still returns the full box for the root, while store
    // writes a null bound for this node and for every node above it.
    extent.unbounded = Sg::zeLightSet::dynamicCast(node) != nullptr ||
                       (transform != nullptr && transform->getTransformSource() != nullptr);
    if (const auto* group = Sg::zeGroup::dynamicCast(node))
    {
        for (std::int32_t i = 0; i < group->getChildCount(); ++i)
        {
            const auto found = extents.find(group->getChild(i));
            if (found == extents.end() || !found->second.done)
                continue;
            // An empty child adds nothing to the box, but its unbounded flag must still pass
            // upward, as with a light set that draws nothing.
            if (!found->second.box->isEmpty())
                extent.box->extendBy(*found->second.box);
            extent.unbounded = extent.unbounded || found->second.unbounded;
        }
        // This comes after the merge because the children's boxes are in the space below the
        // transform, and parents need the result in the space above it.
        if (transform != nullptr && transform->getTarget() == Sg::zeTransform::MODEL_VIEW_MATRIX)
            extent.box->transform(*transform->getMatrix());
    }
    extent.done = true;
}

} // namespace

zeSmartPointer<Math::zeAABox> zeGraphBounds::store(Sg::zeNode* root)
{
    return walk(root, true);
}

zeSmartPointer<Math::zeAABox> zeGraphBounds::measure(Sg::zeNode* root)
{
    return walk(root, false);
}

zeSmartPointer<Math::zeAABox> zeGraphBounds::walk(Sg::zeNode* root, bool storing)
{
    if (root == nullptr)
        return Math::zeAABox::_instantiateRef();
    // Each entry is a node and the next of its children to look at.
    std::vector<std::pair<Sg::zeNode*, std::int32_t>> pending = {{root, 0}};
    std::unordered_map<Sg::zeNode*, Extent> extents = {{root, {}}};
    while (!pending.empty())
    {
        // Both names refer into the vector, and emplace_back below may move its storage. The index
        // is therefore advanced before the push, and neither name is used after it.
        auto& [node, next] = pending.back();
        const auto* group = Sg::zeGroup::dynamicCast(node);
        if (group != nullptr && next < group->getChildCount())
        {
            Sg::zeNode* child = group->getChild(next++);
            // The map entry is made when a child is first met, so a shared child or one that
            // closes a cycle is not pushed again.
            if (child != nullptr && extents.try_emplace(child).second)
                pending.emplace_back(child, 0);
            continue;
        }
        Extent& extent = extents[node];
        finish(node, extent, extents);
        if (storing)
            node->setBound(extent.unbounded || extent.box->isEmpty() ? nullptr : extent.box.get());
        pending.pop_back();
    }
    return extents[root].box;
}

} // namespace Qel::View
