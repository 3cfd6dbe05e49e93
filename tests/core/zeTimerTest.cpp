#include <zesg/platform/core/zeTimer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Qel::Core;

namespace zeTimerTest {

TEST(zeTimer, NeverGoesBackAndCountsNanoseconds)
{
    std::int64_t previous = zeTimer::getGlobalTimeAsLong();
    for (int i = 0; i < 10000; ++i)
    {
        std::int64_t now = zeTimer::getGlobalTimeAsLong();
        ASSERT_GE(now, previous);
        previous = now;
    }
    // sleep_for waits at least this long on the monotonic clock: a bound, not a measurement.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(zeTimer::getGlobalTimeAsLong() - previous, 2'000'000);
}

} // namespace zeTimerTest
