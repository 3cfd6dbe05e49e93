// Culling speed: the grid scene of shared/BENCH_SCENE.md drawn by the culling traversal from the
// scene's camera, which sees about half of the cells. Opaque geometry is packaged by texture and
// transparent geometry back to front, into a recording visual context that only counts what it is
// given. A frame is the update of every cell's matrix, apply, getOutput, applying the output to
// the context, and reset.
//
// Prints per grid size N (N×N×N cells, K = 16 state sets, 10% transparent, seed 1): the time per
// frame and per cell, the cells culled per frame, and the heap allocations per frame after three
// warm-up frames. drawGridUnculled draws the same frames with culling switched off, for scale.

#include "bench/zeGridScene.h"
#include "platform/gfx/zeRecordingVisualContext.h"
#include "sg/frame/zeSgLibrary.h"
#include "sg/render/zeSorter.h"
#include "sg/traversal/zeFrustCullTraversal.h"

#include "tests/support/zeAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

using namespace Qel;
using namespace Qel::Sg;

namespace zeBenchCull {

constexpr std::int32_t kWarmUpFrames = 3;

struct Renderer
{
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<zeFrustCullTraversal> traversal = zeFrustCullTraversal::_instantiateRef();

    Renderer(std::int32_t n, bool culling)
    {
        context->setRecording(false);
        context->setSize(Bench::kGridViewportWidth, Bench::kGridViewportHeight);
        traversal->setVisualContext(context);
        const Math::zeMatrix44f view = Bench::getGridViewMatrix(n);
        traversal->setViewMatrix(&view);
        traversal->setPerspective(-1, Bench::kGridFieldOfViewY, Bench::kGridAspect, Bench::kGridNear, Bench::kGridFar);
        traversal->getSorter()->setMode(zeSorter::PACKAGE_OPAQUE | zeSorter::SORT_OPAQUE_TEXTURE |
                                        zeSorter::PACKAGE_TRANSPARENT | zeSorter::SORT_TRANSPARENT_DISTANCE);
        traversal->setMode(zeFrustCullTraversal::FRUST_CULL, culling);
    }

    // The frame's projection is pushed around the traversal: culling tests against the
    // effective projection.
    void drawFrame(Bench::zeGridScene& scene, std::int32_t frame)
    {
        scene.update(frame);
        traversal->pushProjectionMatrix(traversal->getProjectionMatrix());
        traversal->apply(scene.root);
        traversal->popProjectionMatrix();
        traversal->getOutput()->apply(context);
        traversal->reset();
    }

    /// The cells a frame culls: those whose transform the frame did not draw.
    std::int64_t countCulledCells(Bench::zeGridScene& scene, std::int32_t frame)
    {
        for (zeTransform* transform : scene.transforms)
            transform->setCachedAttr(nullptr);
        drawFrame(scene, frame);
        std::int64_t culled = 0;
        for (const zeTransform* transform : scene.transforms)
            culled += transform->getCachedAttr() == nullptr ? 1 : 0;
        return culled;
    }
};

void drawGrid(benchmark::State& state, bool culling)
{
    libZESg_arkRegister();
    Bench::zeGridSceneParameters parameters;
    parameters.n = static_cast<std::int32_t>(state.range(0));
    Bench::zeGridScene scene = Bench::buildGridScene(parameters);
    Renderer renderer(parameters.n, culling);
    std::int32_t frame = 0;
    for (; frame < kWarmUpFrames; ++frame)
        renderer.drawFrame(scene, frame);

    // Only the frames are counted, not the benchmark library's own work between them.
    std::int64_t frameAllocations = 0;
    for (auto _ : state)
    {
        const std::int64_t before = Qel::Test::zeAllocationCount;
        renderer.drawFrame(scene, frame++);
        frameAllocations += Qel::Test::zeAllocationCount - before;
    }
    const auto frames = static_cast<double>(state.iterations());
    const auto cells = static_cast<double>(scene.cells.size());
    // A rate of (frames x 1e-6) per second, inverted: microseconds per frame; likewise per cell.
    const auto kInverseRate = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["us_per_frame"] = benchmark::Counter(frames * 1e-6, kInverseRate);
    state.counters["ns_per_cell"] = benchmark::Counter(cells * frames * 1e-9, kInverseRate);
    state.counters["allocations_per_frame"] = static_cast<double>(frameAllocations) / frames;
    state.counters["cells"] = cells;
    state.counters["cells_culled"] = static_cast<double>(renderer.countCulledCells(scene, frame));
}

void drawGridCulled(benchmark::State& state)
{
    drawGrid(state, true);
}
BENCHMARK(drawGridCulled)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);

void drawGridUnculled(benchmark::State& state)
{
    drawGrid(state, false);
}
BENCHMARK(drawGridUnculled)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace zeBenchCull

BENCHMARK_MAIN();
