#pragma once

#include <cstddef>
#include <cstdint>

namespace Qel::Fuzz {

/// Uses bytes as an animation stream: a stream that opens is looked up in both cache modes,
/// forward, backward and at scattered times, for every track (at most 64), and through an
/// animation source in every play mode. A stream that does not open must sample nothing.
void zeFuzzExerciseStream(const std::uint8_t* data, std::size_t size);

} // namespace Qel::Fuzz
