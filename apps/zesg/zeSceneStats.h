#pragma once

#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>

namespace Qel::Apps {

/// What a graph holds, each shared object counted once: its nodes, geometry nodes, the
/// triangles and triangle strips they draw, the textures its attribute sets bind, its cameras and lights.
struct zeSceneStats
{
    std::int64_t nodes = 0;
    std::int64_t geometries = 0;
    std::int64_t triangles = 0;
    std::int64_t textures = 0;
    std::int64_t cameras = 0;
    std::int64_t lights = 0;
    std::int64_t strips = 0; ///< triangle strips drawn by the geometry

    /// Counts the graph below `root` (walked with a stack of its own, cycles counted once).
    static zeSceneStats count(Sg::zeNode* root);
};

} // namespace Qel::Apps
