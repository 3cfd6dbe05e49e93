#include "fuzz/zeFuzzSchema.h"
#include "fuzz/zeAnimationFuzzSeeds.h"
#include "fuzz/zeAnimationCombinerFuzzSeeds.h"

#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeZEBReader.h>

#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Qel::Core;

namespace zeZEBCorpusTest {

// Replays the fuzzer's corpus as the fuzzer runs it: seeds read back, anything else at least
// fails cleanly, and what was read is used (sampled, updated, uncompressed) without harm.
TEST(ZEBCorpus, EveryFileReadsOrFailsCleanly)
{
    Qel::Fuzz::zeFuzzRegisterSchema();
    Qel::Fuzz::zeFuzzRegisterSceneGraph();
    Qel::Fuzz::zeFuzzRegisterCombiner();
    Qel::Test::zeWarningCollector quiet;
    int files = 0;
    for (const auto& file : std::filesystem::directory_iterator(ZE_ZEB_CORPUS_DIR))
    {
        zeZEBContents contents;
        Qel::zeResult result = zeZEBReader().readFile(file.path().c_str(), contents);
        if (result == Qel::kSuccess)
        {
            Qel::Fuzz::zeFuzzExercise(contents);
            Qel::Fuzz::zeFuzzExerciseCombiner(contents);
        }
        if (file.path().filename().string().rfind("seed", 0) == 0)
        {
            EXPECT_EQ(result, Qel::kSuccess) << file.path();
        }
        ++files;
    }
    EXPECT_GT(files, 0);
}

} // namespace zeZEBCorpusTest
