#pragma once

#include <zesg/platform/core/zeZEBContents.h>

#include <vector>

namespace Qel::Fuzz {

/// Registers the classes of the scene files (the scene-graph library and its platform).
void zeFuzzRegisterScenes();
/// Small scene graphs, seeds of the scene-file fuzzer: compiled and static graphs.
std::vector<Core::zeZEBContents> zeFuzzSceneSeeds();
/// Draws two frames of every node that `contents` names, into a recording context: what a
/// scene read from a file goes through first.
void zeFuzzDrawScenes(const Core::zeZEBContents& contents);

} // namespace Qel::Fuzz
