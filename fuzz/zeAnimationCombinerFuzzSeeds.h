#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Registers the small hierarchy class that combiner seeds play on (its bones are its bind-pose
/// translations, named "bone0", "bone1", ..., each the child of the one before).
void zeFuzzRegisterCombiner();
/// Seeds of combiners, states, bone infos and transitions, each with a name for its file: a
/// combiner blending and waiting on transition points, and damaged ones (arrays and lists that
/// disagree with the hierarchy, entries of states the combiner does not hold, bases outside
/// their lists, reflection types out of range, clocks that are not numbers).
std::vector<std::pair<std::string, Core::zeZEBContents>> zeFuzzCombinerSeeds();
/// Uses what a file gave as a game would: updates its combiners at times across the 64-bit
/// range, starts, pauses and stops states on them, and runs the clocks of its states.
void zeFuzzExerciseCombiner(const Core::zeZEBContents& contents);

} // namespace Qel::Fuzz
