#pragma once

#include "bench/zeBenchTable.h"
#include "bench/zeBenchFrame.h"

#include <cstdint>
#include <vector>

namespace Qel::Bench {

/// Draws the frames of every frame benchmark: warm-up frames first, then frames that are timed
/// one by one or run inside a Google Benchmark loop; counts the heap allocations of the frames
/// alone (the counter of tests/support), never those of the benchmark's own bookkeeping.
class zeFrameDriver
{
public:
    static constexpr std::int32_t kWarmUpFrames = 3;

    /// Draws the warm-up frames.
    explicit zeFrameDriver(zeBenchFrame& frame);

    /// Draws the next frame, counting its allocations.
    void drawFrame();
    /// Draws the next frame, counting its allocations and keeping its duration.
    void drawTimedFrame();
    /// Draws the next frame, uncounted, and returns the cells it drew.
    std::int64_t countDrawnCells() { return _frame.drawCountingCells(_next++); }
    /// Draws timed frames for about `seconds`, at least `minFrames` and at most `maxFrames`.
    void drawTimedFrames(double seconds, std::int32_t minFrames, std::int32_t maxFrames);

    /// Counted frames so far (warm-up frames excluded).
    std::int64_t getFrameCount() const { return _counted; }
    double getAllocationsPerFrame() const;
    /// The durations of the timed frames, in microseconds.
    const std::vector<double>& getDurations() const { return _durations; }
    zeBenchFrame& getFrame() { return _frame; }

private:
    zeBenchFrame& _frame;
    std::int32_t _next = 0;
    std::int64_t _counted = 0;
    std::int64_t _allocations = 0;
    std::vector<double> _durations;
};

} // namespace Qel::Bench
