#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeZEBContents.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Seeds of the stream fuzzer, each with a name for its file: streams of a few tracks and
/// frames in small blocks, a single frame, one long track, rotations that jump every frame.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> zeFuzzStreamSeeds();
/// Scene-file seeds of animation streams: an animation whose tracks play a stream through
/// transform sources, a state playing it, a source whose stream is cut short, one whose block table names bits
/// beyond its data, and a transform source of a track the stream lacks.
std::vector<std::pair<std::string, Core::zeZEBContents>> zeFuzzEnbayaSeeds();
/// Plays a stream state of a file once; samples an animation source of a file at times across
/// the 64-bit range, in every play mode.
void zeFuzzExerciseEnbaya(Core::zeObject* object);

} // namespace Qel::Fuzz
