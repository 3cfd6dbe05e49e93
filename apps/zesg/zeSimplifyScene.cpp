/*
 * Swaps the geometry of a graph for meshes whose detail depends on distance. `geometriesOf`
 * collects the nodes first, so the graph can be changed safely afterwards; `simplify` then tries
 * each attribute, and `replace` puts a group with the new meshes where the node was. Attributes
 * that are refused stay in their node, which moves into the group beside the meshes. The report is
 * filled along the way and adds to whatever the caller passed in.
 */
#include "apps/zesg/zeSimplifyScene.h"

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/sg/deform/zeMultiResolutionMeshCore.h>
#include <zesg/sg/deform/zeMultiResolutionMeshInstance.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <chrono>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace Qel::Apps {

namespace {

using Sg::zeMultiResolutionMeshCore;
using Sg::zeMultiResolutionMeshInstance;

// The distances over which a mesh goes from full to coarsest, in radii of its bound.
constexpr float kNearRadii = 2;
// Must stay greater than kNearRadii, so that the range between the two distances is not empty.
constexpr float kFarRadii = 40;

int quiet(const char*, const char*)
{
    return Core::kZEWarningContinue;
}

/// Every geometry node of exactly that class below `root`, each once.
std::vector<Sg::zeGeometry*> geometriesOf(Sg::zeNode* root)
{
    std::vector<Sg::zeGeometry*> geometries;
    std::unordered_set<const Sg::zeNode*> seen;
    std::vector<Sg::zeNode*> pending{root};
    while (!pending.empty())
    {
        Sg::zeNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr || !seen.insert(node).second)
            continue;
        // Derived classes are passed over, which also makes the static_cast exact.
        if (node->isOfExactType(Sg::zeGeometry::getClassMetaSafe()))
            geometries.push_back(static_cast<Sg::zeGeometry*>(node));
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                pending.push_back(group->getChild(i));
    }
    return geometries;
}

/// A mesh instance of `attribute` simplified to `ratio`, or null when it cannot be.
zeSmartPointer<zeMultiResolutionMeshInstance> simplify(const Attrs::zeGeometryAttr& attribute, double ratio,
                                                       zeSimplifyReport& report)
{
    // Blend weights mark a skinned mesh. Each refusal in this function returns before the report
    // is touched, so the caller only has to count it as skipped.
    if (attribute.getVertexFormat().getBlendWeightCount() != 0)
        return nullptr;
    zeSmartPointer<zeMultiResolutionMeshCore> core = zeMultiResolutionMeshCore::_instantiateRef();
    if (!core->setGeometryAttr(&attribute))
        return nullptr;
    const auto triangles = static_cast<std::uint32_t>(core->getIndexArray()->getIndexCount() / 3);
    // Rounded up, so any positive ratio keeps at least one triangle: 0.25 of 10 triangles is 2.5
    // and becomes 3.
    core->setMinimumPolygonCount(static_cast<std::uint32_t>(std::ceil(ratio * triangles)));
    core->setPlacementPolicy(zeMultiResolutionMeshCore::PLACEMENT_OPTIMAL);
    if (core->generate() != kSuccess || core->getMaximumPolygonCount() == 0)
        return nullptr;
    zeSmartPointer<zeMultiResolutionMeshInstance> instance = zeMultiResolutionMeshInstance::_instantiateRef();
    instance->setMultiResolutionMeshCore(core);
    Math::zeVec3f min, max;
    if (attribute.getBound(min, max))
    {
        // Half the diagonal of the bounding box. A box of 2 × 2 × 1 has a diagonal of 3 and a
        // radius of 1.5, so detail falls between distances 3 and 60. The lower bound keeps the two
        // distances apart when all vertices coincide.
        const float radius = std::max((max - min).length() * 0.5f, 1e-6f);
        instance->setEvaluationCenter((min + max) * 0.5f);
        instance->setNearEvaluationDistance(kNearRadii * radius);
        instance->setFarEvaluationDistance(kFarRadii * radius);
    }
    instance->setTargetResolution(1);
    report.inputTriangles += core->getMaximumPolygonCount();
    report.coarsestTriangles += core->getMinimumPolygonCount();
    ++report.meshes;
    return instance;
}

/// Puts `replacement` in the place of `node` under each of its parents.
void replace(Sg::zeNode* node, Sg::zeNode* replacement)
{
    // Removing the node from its last parent could otherwise destroy it inside the loop.
    const zeSmartPointer<Sg::zeNode> keep = node;
    // Each round takes the node out of its first parent, which shortens the parent list, so index
    // 0 is the next one. A parent that is not a group cannot be changed, and returning there keeps
    // the loop from running forever.
    while (node->getParentCount() > 0)
    {
        auto* parent = Sg::zeGroup::dynamicCast(node->getParent(0));
        if (parent == nullptr)
            return;
        for (std::int32_t i = 0; i < parent->getChildCount(); ++i)
            if (parent->getChild(i) == node)
            {
                // The replacement goes in at the same index, because parents such as switches and
                // levels of detail select children by position.
                parent->removeChild(i);
                parent->insertChild(i, replacement);
                break;
            }
    }
}

} // namespace

zeSmartPointer<Sg::zeNode> zeSimplifyScene(Sg::zeNode* root, double ratio, zeSimplifyReport& report,
                                           const std::function<void(std::int64_t, std::int64_t)>& progress)
{
    const auto start = std::chrono::steady_clock::now();
    // Meshes the simplifier refuses are counted as skipped; their warnings would only repeat it.
    const Core::zeWarningHandler previous = Core::zeSetWarningHandler(&quiet);
    zeSmartPointer<Sg::zeNode> result = root;
    const std::vector<Sg::zeGeometry*> geometries = geometriesOf(root);
    for (std::size_t g = 0; g < geometries.size(); ++g)
    {
        Sg::zeGeometry* geometry = geometries[g];
        zeSmartPointer<Sg::zeGroup> group = Sg::zeGroup::_instantiateRef();
        group->setName(geometry->getName());
        // `i` advances only past attributes that stay; after a removal the next one has moved into
        // the same index. With three attributes of which the second is refused, `i` goes 0, 0, 1
        // and one attribute is left.
        for (std::int32_t i = 0; i < geometry->getGeometryAttrCount();)
        {
            const auto* attribute = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
            zeSmartPointer<zeMultiResolutionMeshInstance> mesh =
                attribute != nullptr ? simplify(*attribute, ratio, report) : nullptr;
            if (mesh == nullptr)
            {
                report.skipped += attribute != nullptr ? 1 : 0;
                ++i;
                continue;
            }
            mesh->setName(geometry->getName());
            group->appendChild(mesh);
            geometry->removeGeometryAttr(i);
        }
        if (group->getChildCount() > 0)
        {
            // Keeps the node alive between leaving its old parents and joining the group.
            const zeSmartPointer<Sg::zeNode> keep = geometry;
            // Has to run before the node is appended to the group. The group would otherwise be
            // one of the node's parents and would be inserted into itself.
            replace(geometry, group);
            if (geometry->getGeometryAttrCount() > 0)
                group->appendChild(geometry);
            // A root has no parent in which it could be exchanged, so the caller gets the group as
            // the new root.
            if (geometry == root)
                result = group.get();
        }
        // Called without a test, so `progress` must hold a function; an empty std::function throws
        // std::bad_function_call.
        progress(static_cast<std::int64_t>(g + 1), static_cast<std::int64_t>(geometries.size()));
    }
    // The handler is global to the library, so the one found at the start is put back once the
    // last mesh is done.
    Core::zeSetWarningHandler(previous);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace Qel::Apps
