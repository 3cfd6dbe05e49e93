// Scene files of library classes: whatever reads must draw, copy, write and read back.

#include "fuzz/zeSceneExercise.h"

#include <zesg/platform/core/zeReportWarning.h>

#include <cstdio>
#include <cstdlib>

namespace {

int quiet(const char*, const char*)
{
    return Qel::Core::kZEWarningContinue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = [] {
        Qel::Core::zeSetWarningHandler(quiet);
        return true;
    }();
    (void)ready;
    const std::string problem = Qel::Fuzz::zeExerciseSceneFile(data, size);
    if (!problem.empty())
    {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
