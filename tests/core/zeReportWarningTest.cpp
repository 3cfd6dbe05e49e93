/*
 * Checks that a warning handler's answer is returned to the caller of zeReportWarning, and that
 * kZEWarningStopReporting silences later warnings with the same format string, whatever their
 * arguments.
 */
#include <zesg/platform/core/zeReportWarning.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel::Core;

namespace zeReportWarningTest {

std::vector<std::string> seen;
int answer = kZEWarningContinue;

int record(const char* text, const char*)
{
    seen.emplace_back(text);
    return answer;
}

TEST(zeReportWarning, AnswersReachTheCallerAndTwoSilencesTheFormat)
{
    zeWarningHandler previous = zeSetWarningHandler(record);
    seen.clear();
    answer = kZEWarningStop;
    EXPECT_EQ(zeReportWarning("stop at %d", 1), kZEWarningStop);
    answer = kZEWarningStopReporting;
    EXPECT_EQ(zeReportWarning("noisy %s", "a"), kZEWarningStopReporting);
    // "noisy b" shares its format with "noisy a", so the handler is not called and seen gains no
    // entry.
    EXPECT_EQ(zeReportWarning("noisy %s", "b"), kZEWarningStopReporting) << "silenced: answered at once";
    answer = kZEWarningContinue;
    EXPECT_EQ(zeReportWarning("other"), kZEWarningContinue);
    EXPECT_EQ(seen, (std::vector<std::string>{"stop at 1", "noisy a", "other"}));
    zeSetWarningHandler(previous);
}

} // namespace zeReportWarningTest
