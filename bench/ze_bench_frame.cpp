// Frame speed: the grid scene of shared/BENCH_SCENE.md drawn by the rendering traversal, which
// never culls, with every cell's matrix changed each frame (zeSgGridFrame). The comparison with
// the peer library, culled and unculled, is ze_bench_peers.
//
// Prints per grid size N (N×N×N cells, K = 16 state sets, 10% transparent, seed 1): the time per
// frame, per cell, the attributes applied and the heap allocations per frame after the warm-up
// frames.

#include "bench/zeBenchTableReporter.h"
#include "bench/zeFrameDriver.h"
#include "bench/zeGridScene.h"
#include "bench/zeSgGridFrame.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace Qel;
using namespace Qel::Bench;

namespace zeBenchFrame {

void drawGrid(benchmark::State& state)
{
    zeGridSceneParameters parameters;
    parameters.n = static_cast<std::int32_t>(state.range(0));
    zeGridScene scene = buildGridScene(parameters);
    zeSgGridFrame frame(scene, {false, true}, zeSgGridFrame::Traversal::rendering);
    zeFrameDriver driver(frame);
    const std::int64_t appliedBefore = frame.getContext()->getAppliedCount();
    for (auto _ : state)
        driver.drawFrame();
    const auto frames = static_cast<double>(state.iterations());
    const auto cells = static_cast<double>(scene.cells.size());
    // A rate of (cells x 1e-9) per second, inverted: nanoseconds per cell.
    state.counters["ns_per_cell"] =
        benchmark::Counter(cells * frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = driver.getAllocationsPerFrame();
    const std::int64_t applied = frame.getContext()->getAppliedCount() - appliedBefore;
    state.counters["attributes_per_frame"] = static_cast<double>(applied) / frames;
}
BENCHMARK(drawGrid)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace zeBenchFrame

ZE_BENCH_TABLE_MAIN("frame")
