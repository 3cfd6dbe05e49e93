#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <vector>

namespace Qel::Fuzz {

/// Small graphs of the scene-graph classes that scene files may store, the seeds of the
/// scene-file fuzzer next to those of the schema. Their files are named "sg-seed*.zeb".
std::vector<Core::zeZEBContents> zeSgFuzzSeedGraphs();

} // namespace Qel::Fuzz
