// Shader description files with the device rules and text files they name: the factory parses
// and builds from them, and an interpreted shader draws what it built.

#include "fuzz/zeShaderExercise.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string broken = Qel::Fuzz::zeExerciseShaderDescription(data, size);
    if (!broken.empty())
    {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
