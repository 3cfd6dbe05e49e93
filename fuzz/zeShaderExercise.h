#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qel::Fuzz {

/// The separator of the files of one shader-fuzzer input: the description (fuzz.asd), then the
/// device rules (fuzz.rules) and one text file (fuzz.txt), which the description may name.
inline constexpr const char* kShaderFileSeparator = "\n----\n";

/// Writes the files of `data` into a shader folder of the process's own, registers it, and
/// builds and draws an interpreted shader from it with a few application values. Returns "" when
/// everything held, or what broke: a shader whose factory failed must be left with one empty
/// pass.
std::string zeExerciseShaderDescription(const std::uint8_t* data, std::size_t size);

} // namespace Qel::Fuzz
