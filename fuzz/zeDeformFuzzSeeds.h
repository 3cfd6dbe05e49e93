#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Scene seeds of deformable geometry, each with the name of its file: morph instances (CPU and
/// device-side) driven by keyframed weights, sound and damaged (targets naming vertices outside
/// the arrays, lists of disagreeing lengths, a claimed target count far beyond the lists, key
/// lists shorter than their counts, a zero duration), and multi-resolution meshes, sound and with
/// progressive arrays that disagree, and a heap whose slots disagree with its entries.
std::vector<std::pair<std::string, Core::zeZEBContents>> zeDeformFuzzSeedGraphs();

} // namespace Qel::Fuzz
