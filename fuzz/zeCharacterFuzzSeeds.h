#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <utility>
#include <vector>

namespace Qel::Fuzz {

/// Seeds of the scene fuzzer for characters, each with the name of its file: a skeleton with a
/// skin of bone-select and blend-select nodes over skinned geometry, a skeleton whose bones form
/// a cycle, selections beyond their skeleton, and selection nodes drawn outside any actor.
std::vector<std::pair<std::string, Core::zeZEBContents>> zeCharacterFuzzSeedGraphs();

/// Uses a file's skeletons and skins as an actor would: composes the first skeleton's palettes
/// (or one-entry palettes without one) and draws every skin under them into a recording visual
/// context, after checking it and normalising its weights.
void zeExerciseCharacters(const Core::zeZEBContents& contents);

} // namespace Qel::Fuzz
