#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Registers every class a scene file of the library can hold.
void zeFuzzRegisterSceneGraph();
/// Scene-graph seeds of the scene-file fuzzer, each with a name for its file: animated transforms
/// and keyframe sequences, sound and damaged (keys out of order, NaN keys, short key lists, a
/// compressed payload whose counts disagree with its sizes).
std::vector<std::pair<std::string, Core::zeZEBContents>> zeFuzzSceneGraphSeeds();
/// Uses what a file gave as an application would: samples its transform sources at times across
/// the whole 64-bit range, updates its transforms and uncompresses compressed sequences.
void zeFuzzExercise(const Core::zeZEBContents& contents);

} // namespace Qel::Fuzz
