#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Seeds of the scene fuzzer for shaders built from descriptions, each with the name of its
/// file: interpreted shaders with their data and factory, a factory whose cache is stored, the
/// shader registry, and damaged ones (interface lists of different lengths, a description name
/// outside the shader folder, an interpreted shader without interpreted data).
std::vector<std::pair<std::string, Core::zeZEBContents>> zeShaderFactoryFuzzSeedGraphs();

} // namespace Qel::Fuzz
