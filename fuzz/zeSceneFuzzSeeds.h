#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Seeds of the scene fuzzer for scene descriptions, each with the name of its file: user info
/// nodes (sound, and a sorted one whose list is out of order, repeats a key and lacks keys), a
/// scene info with its camera paths and textures, graph paths (one whose top is no child of the
/// node before it) and node references (to files outside the search folders, to classes that do
/// not exist, to match number -5).
std::vector<std::pair<std::string, Core::zeZEBContents>> zeSceneFuzzSeedGraphs();

} // namespace Qel::Fuzz
