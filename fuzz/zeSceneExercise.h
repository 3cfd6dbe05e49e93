#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qel::Fuzz {

/// Registers the library's classes for reading scene files (once).
void zeRegisterSceneClasses();

/// What a scene file that reads must bear: reads `bytes` as a scene file of library classes and,
/// when it reads, prints the outline of every node entry, brings the lists of its scene infos up
/// to date, draws its skins under its skeletons' palettes (zeExerciseCharacters), draws every node entry through the culling traversal into a recording visual
/// context (two frames, the second at a later time), copies the graph deep, and writes both the
/// graph and its copy, which must read back. Returns what went wrong with a file that read, or ""
/// (also when the file is refused, which is its right).
std::string zeExerciseSceneFile(const std::uint8_t* bytes, std::size_t size);

} // namespace Qel::Fuzz
