/*
 * Counts what a graph contains in one walk with an explicit stack. Each node popped is tested
 * against the classes of interest, adds to the matching totals, and pushes its children if it is a
 * group. One set of addresses covers nodes, textures and lights alike, which keeps shared objects
 * from being counted twice.
 */
#include "apps/zesg/zeSceneStats.h"

#include <zesg/platform/attrs/zePrimitiveAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeLightSet.h>

#include <unordered_set>
#include <vector>

namespace Qel::Apps {

zeSceneStats zeSceneStats::count(Sg::zeNode* root)
{
    zeSceneStats stats;
    std::unordered_set<const void*> seen;
    std::vector<Sg::zeNode*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty())
    {
        Sg::zeNode* node = pending.back();
        pending.pop_back();
        // Marks the node before its children are pushed, so a cycle ends here as well.
        if (!seen.insert(node).second)
            continue;
        ++stats.nodes;
        stats.cameras += Sg::zeCamera::dynamicCast(node) != nullptr ? 1 : 0;
        if (const auto* geometry = Sg::zeGeometry::dynamicCast(node))
        {
            ++stats.geometries;
            stats.triangles += geometry->getTotalTriangles();
            // Strips are summed per geometry node: an attribute that two nodes share is drawn by
            // both and counts for both.
            for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
                if (const auto* strips = Attrs::zePrimitiveAttr::dynamicCast(geometry->getGeometryAttr(i));
                    strips != nullptr && strips->getPrimitiveType() == Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS)
                    stats.strips += strips->getPrimitiveCount();
        }
        else if (const auto* set = Sg::zeAttrSet::dynamicCast(node))
            for (std::int32_t i = 0; i < set->getAttrCount(); ++i)
                if (const auto* bind = Attrs::zeTextureBindAttr::dynamicCast(set->getAttr(i));
                    bind != nullptr && bind->getTexture() != nullptr && seen.insert(bind->getTexture()).second)
                    ++stats.textures;
        // Lights are taken from light sets only; an attribute that merely switches a light on adds
        // nothing.
        if (const auto* lights = Sg::zeLightSet::dynamicCast(node))
            for (std::int32_t i = 0; i < lights->getLightCount(); ++i)
                if (lights->getLight(i) != nullptr && seen.insert(lights->getLight(i)).second)
                    ++stats.lights;
        // Null children are left out here, so a popped node is never null.
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                if (Sg::zeNode* child = group->getChild(i))
                    pending.push_back(child);
    }
    return stats;
}

} // namespace Qel::Apps
