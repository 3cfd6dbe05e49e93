/*
 * Reads the input as a scene file and, only if that succeeds, exercises the loaded contents, first
 * in general and then for the combiner.
 */
#include "fuzz/zeFuzzSchema.h"
#include "fuzz/zeAnimationFuzzSeeds.h"
#include "fuzz/zeAnimationCombinerFuzzSeeds.h"

#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeZEBReader.h>

#include <cstddef>
#include <cstdint>

namespace {

int quiet(const char*, const char*)
{
    return Qel::Core::kZEWarningContinue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A static initialiser runs on the first input only, so registration is not repeated, and it
    // finishes before the first read. The warning handler then stays set for the life of the
    // process.
    static bool ready = [] {
        Qel::Fuzz::zeFuzzRegisterSchema();
        Qel::Fuzz::zeFuzzRegisterSceneGraph();
        Qel::Fuzz::zeFuzzRegisterCombiner();
        Qel::Core::zeSetWarningHandler(quiet);
        return true;
    }();
    (void)ready;
    Qel::Core::zeZEBContents contents;
    if (Qel::Core::zeZEBReader().readFromMemory(data, size, "fuzz input", contents) == Qel::kSuccess)
    {
        Qel::Fuzz::zeFuzzExercise(contents);
        Qel::Fuzz::zeFuzzExerciseCombiner(contents);
    }
    return 0;
}
