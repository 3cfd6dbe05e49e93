/*
 * Runs the frames of one benchmark under a single running frame number. Warm-up, counted, timed
 * and cell-counting frames all advance it, so a scene that moves with the frame number continues
 * where the last frame left it. Only the two draw methods add to the allocation total and the
 * frame count, and they do so together.
 */
#include "bench/zeFrameDriver.h"

#include "tests/support/zeAllocationCounter.h"

#include <chrono>

namespace Qel::Bench {

zeFrameDriver::zeFrameDriver(zeBenchFrame& frame) : _frame(frame)
{
    for (; _next < kWarmUpFrames; ++_next)
        _frame.drawFrame(_next);
}

void zeFrameDriver::drawFrame()
{
    const std::int64_t before = Test::zeAllocationCount;
    _frame.drawFrame(_next++);
    _allocations += Test::zeAllocationCount - before;
    ++_counted;
}

void zeFrameDriver::drawTimedFrame()
{
    using Clock = std::chrono::steady_clock;
    const std::int64_t before = Test::zeAllocationCount;
    const Clock::time_point start = Clock::now();
    _frame.drawFrame(_next++);
    const Clock::time_point end = Clock::now();
    // Read before the push_back below, whose growth of the vector would otherwise be charged to
    // the frame.
    _allocations += Test::zeAllocationCount - before;
    ++_counted;
    _durations.push_back(std::chrono::duration<double, std::micro>(end - start).count());
}

void zeFrameDriver::drawTimedFrames(double seconds, std::int32_t minFrames, std::int32_t maxFrames)
{
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double>(seconds);
    for (std::int32_t i = 0; i < maxFrames; ++i)
    {
        // The minimum outranks the time: with 0 seconds and a minimum of 10, ten frames are still
        // drawn.
        if (i >= minFrames && std::chrono::steady_clock::now() - start >= budget)
            break;
        drawTimedFrame();
    }
}

double zeFrameDriver::getAllocationsPerFrame() const
{
    return _counted == 0 ? 0 : static_cast<double>(_allocations) / static_cast<double>(_counted);
}

} // namespace Qel::Bench
