#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Seeds of the scene fuzzer for the scene-graph objects a scene file may hold besides nodes
/// (an intersection probe and traversal), each with the name of its file.
std::vector<std::pair<std::string, Core::zeZEBContents>> zeSgFuzzSeedGraphs();

} // namespace Qel::Fuzz
