#pragma once

#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <functional>

namespace Qel::Apps {

/// What stripping a graph did.
struct zeStripReport
{
    std::int64_t meshes = 0;      ///< indexed triangle lists turned into strips
    std::int64_t triangles = 0;   ///< their triangles
    std::int64_t indices = 0;     ///< the indices of the strips written
    std::int64_t strips = 0;      ///< the strips written
    double milliseconds = 0;      ///< the time stripification took
};

/// Replaces every indexed triangle list of the geometry below `root` (each shared one once) by
/// the strips zeVertexArrayHelper::strip makes of it. `progress(done, total)` is called, when
/// given, after each mesh with the triangles stripped so far and in all.
zeStripReport zeStripGraph(Sg::zeNode* root, const std::function<void(std::int64_t, std::int64_t)>& progress = {});

} // namespace Qel::Apps
