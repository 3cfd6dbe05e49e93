/*
 * Replaces indexed triangle lists in a graph by triangle strips and adds up what was done. The
 * graph is walked once to collect its geometry nodes; a first pass over them finds the total for
 * progress, and a second strips each list and puts the result in its place. Both passes identify a
 * list by its address, so shared lists are counted and converted once.
 */
#include "apps/zesg/zeGraphStripper.h"

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include <chrono>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Qel::Apps {

namespace {

// Also accepts null, so callers can pass the result of a dynamicCast directly.
bool isIndexedTriangleList(const Attrs::zeGeometryAttr* attribute)
{
    return attribute != nullptr && attribute->getPrimitiveType() == Gfx::ZE_GFX_DRAW_TRIANGLES &&
           attribute->getIndexArray() != nullptr;
}

/// Every geometry node below `root`, each once.
std::vector<Sg::zeGeometry*> geometriesBelow(Sg::zeNode* root)
{
    std::vector<Sg::zeGeometry*> found;
    std::unordered_set<const void*> seen;
    // An explicit stack keeps deep graphs from exhausting the call stack. A null root is skipped
    // like any null child and gives an empty result.
    std::vector<Sg::zeNode*> pending{root};
    while (!pending.empty())
    {
        Sg::zeNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr || !seen.insert(node).second)
            continue;
        if (auto* geometry = Sg::zeGeometry::dynamicCast(node))
            found.push_back(geometry);
        // Pushed last to first, so that children are popped in their own order.
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                pending.push_back(group->getChild(i));
    }
    return found;
}

} // namespace

zeStripReport zeStripGraph(Sg::zeNode* root, const std::function<void(std::int64_t, std::int64_t)>& progress)
{
    zeStripReport report;
    const std::vector<Sg::zeGeometry*> geometries = geometriesBelow(root);
    // The sum must be known before the first progress call. If two nodes share a list of 100
    // triangles and a third has one of 50, the total is 150, and progress reports 100 and then
    // 150.
    std::int64_t total = 0;
    std::unordered_set<const void*> counted;
    for (const Sg::zeGeometry* geometry : geometries)
        for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
            if (const auto* a = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
                isIndexedTriangleList(a) && counted.insert(a).second)
                total += a->getPrimitiveCount();

    zeSmartPointer<Sg::zeVertexArrayHelper> helper = Sg::zeVertexArrayHelper::_instantiateRef();
    // A list shared by several geometries is stripped once; they all receive the same strips.
    std::unordered_map<const void*, zeSmartPointer<Attrs::zeGeometryAttr>> stripped;
    for (Sg::zeGeometry* geometry : geometries)
        for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
        {
            auto* list = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
            if (!isIndexedTriangleList(list))
                continue;
            // A reference into the map, so strip() fills the entry that later geometries sharing
            // this list will find.
            zeSmartPointer<Attrs::zeGeometryAttr>& strips = stripped[list];
            if (strips == nullptr)
            {
                const auto start = std::chrono::steady_clock::now();
                // A list that cannot be stripped stays in its geometry and is not reported, though
                // its triangles are part of `total`; progress may then end below it.
                if (!helper->strip(list, strips))
                    continue;
                report.milliseconds +=
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                ++report.meshes;
                report.triangles += list->getPrimitiveCount();
                report.strips += strips->getPrimitiveCount();
                // Strips without an index array add no indices.
                report.indices += strips->getIndexArray() != nullptr ? strips->getIndexArray()->getIndexCount() : 0;
                if (progress)
                    progress(report.triangles, total);
            }
            // This may release the last reference to `list`, so everything read from it has to
            // come earlier.
            geometry->setGeometryAttr(i, strips.get());
        }
    return report;
}

} // namespace Qel::Apps
