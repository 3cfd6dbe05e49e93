#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Seeds of the scene fuzzer for shader nodes, each with the name of its file: a static
/// multi-pass shader, a simple shader, planar shadows and a simple shader with the planar-shadow
/// processor, sound and damaged (pass lists of different lengths or missing, pop lists shorter
/// than push lists, null processors and data, more lights than flattening matrices).
std::vector<std::pair<std::string, Core::zeZEBContents>> zeShaderFuzzSeedGraphs();

} // namespace Qel::Fuzz
