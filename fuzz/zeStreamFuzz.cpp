// Animation streams: the bytes an animation source holds, which files bring in.

#include "fuzz/zeStreamExercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Qel::Fuzz::zeFuzzExerciseStream(data, size);
    return 0;
}
