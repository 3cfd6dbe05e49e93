#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Seeds of skeletal animation data, each with a name for its file: quantised sequences (linear
/// and Bézier, sound and with payloads whose counts disagree, NaN bases, negative time codes),
/// animations with tracks and bindings (swap lists naming bones that do not exist), a database
/// and an animation info (tokens out of order and repeated) and modifiers.
std::vector<std::pair<std::string, Core::zeZEBContents>> zeFuzzAnimationDataSeeds();
/// Uses one object of a file as the animation code would: decodes and samples sequences, applies
/// bindings' swap lists, rebinds animations, resolves names through databases and infos.
void zeFuzzExerciseAnimationData(Core::zeObject* object);

} // namespace Qel::Fuzz
