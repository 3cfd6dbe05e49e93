#pragma once

#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <functional>

namespace Qel::Apps {

/// What zeSimplifyScene did.
struct zeSimplifyReport
{
    /// Triangle lists turned into multi-resolution meshes, and those left as they were (skinned,
    /// more than 65,536 vertices, or not triangles the simplifier takes).
    std::int64_t meshes = 0;
    std::int64_t skipped = 0;
    std::int64_t inputTriangles = 0;
    /// The triangles of the meshes at their coarsest.
    std::int64_t coarsestTriangles = 0;
    double seconds = 0;
};

/// Replaces the geometry of the graph by multi-resolution meshes: every geometry node whose
/// attributes can be simplified becomes a group holding one zeMultiResolutionMeshInstance per
/// attribute (simplified down to `ratio` of its triangles, full resolution near its centre) and
/// the node itself with the attributes that were left. `progress` is told (done, total) after
/// each geometry node. Returns the root, which is new when the root itself was a geometry.
zeSmartPointer<Sg::zeNode> zeSimplifyScene(Sg::zeNode* root, double ratio, zeSimplifyReport& report,
                                           const std::function<void(std::int64_t, std::int64_t)>& progress);

} // namespace Qel::Apps
