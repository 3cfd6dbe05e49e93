#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Seeds of the scene fuzzer for the geometry tools, each with the name of its file: the helper
/// object itself, and a geometry holding what its operations write (indexed strips, stitched
/// strips, pieces of a split, an outline, tangent frames).
std::vector<std::pair<std::string, Core::zeZEBContents>> zeVertexArrayHelperFuzzSeeds();

} // namespace Qel::Fuzz
