// Compiled graphs: the grid scene of shared/BENCH_SCENE.md drawn as one compiled graph against
// the same graph traversed, by the rendering traversal (no culling), ours only.
//
//   traversed/N            the graph traversed, the sorter packaging and sorting as in every
//                          grid frame
//   traversedAtOnce/N      the graph traversed, every geometry drawn at once (what a compiled
//                          graph records)
//   compiled/N             one compiled graph holding the root: the list replayed
//   compiledUpdate/N       the same, every cell's matrix set through setTransform each frame
//   traversedUpdate/N      traversed (drawn at once) with every cell's matrix changed each frame
//
// Prints the time per frame and per cell, the attributes applied and the heap allocations per
// frame after the warm-up frames.

#include "bench/zeBenchTableReporter.h"
#include "bench/zeFrameDriver.h"
#include "bench/zeGridScene.h"

#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/render/zeSorter.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace Qel;
using namespace Qel::Bench;

namespace zeBenchCompile {

enum class Mode
{
    traversed,
    traversedAtOnce,
    compiled,
    compiledUpdate,
    traversedUpdate
};

/// A frame of the grid scene drawn by the rendering traversal into a recording context with
/// recording off, either through the graph or through one compiled graph above its root.
class zeCompiledGridFrame : public zeBenchFrame
{
public:
    zeCompiledGridFrame(zeGridScene& scene, Mode mode) : _scene(scene), _mode(mode)
    {
        libZESg_arkRegister();
        _context->setRecording(false);
        _context->setSize(kGridViewportWidth, kGridViewportHeight);
        _traversal->setVisualContext(_context);
        const Math::zeMatrix44f view = getGridViewMatrix(scene.parameters.n);
        _traversal->setViewMatrix(&view);
        _traversal->setPerspective(-1, kGridFieldOfViewY, kGridAspect, kGridNear, kGridFar);
        if (mode == Mode::traversed)
            _traversal->getSorter()->setMode(Sg::zeSorter::PACKAGE_OPAQUE | Sg::zeSorter::SORT_OPAQUE_TEXTURE |
                                             Sg::zeSorter::PACKAGE_TRANSPARENT |
                                             Sg::zeSorter::SORT_TRANSPARENT_DISTANCE);
        _graph->appendChild(scene.root);
        _root = isCompiled() ? static_cast<Sg::zeNode*>(_graph.get()) : scene.root.get();
    }

    void drawFrame(std::int32_t frame) override
    {
        if (_mode == Mode::traversedUpdate)
            _scene.update(frame);
        if (_mode == Mode::compiledUpdate && _graph->compiled())
            for (std::size_t i = 0; i < _scene.cells.size(); ++i)
            {
                const Math::zeMatrix44f m = getCellMatrix(_scene.cells[i], frame);
                _graph->setTransform(static_cast<std::int32_t>(i) + 1, &m);
            }
        _traversal->apply(_root);
        _traversal->getOutput()->apply(_context);
        _traversal->reset();
    }
    std::int64_t drawCountingCells(std::int32_t frame) override
    {
        drawFrame(frame);
        return static_cast<std::int64_t>(_scene.cells.size());
    }

    bool isCompiled() const { return _mode == Mode::compiled || _mode == Mode::compiledUpdate; }
    Gfx::zeRecordingVisualContext* getContext() const { return _context.get(); }
    Sg::zeCompiledGraph* getGraph() const { return _graph.get(); }

private:
    zeGridScene& _scene;
    Mode _mode;
    zeSmartPointer<Gfx::zeRecordingVisualContext> _context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Sg::zeCommonTraversal> _traversal = Sg::zeCommonTraversal::_instantiateRef();
    zeSmartPointer<Sg::zeCompiledGraph> _graph = Sg::zeCompiledGraph::_instantiateRef();
    Sg::zeNode* _root = nullptr;
};

void drawGrid(benchmark::State& state, Mode mode)
{
    zeGridSceneParameters parameters;
    parameters.n = static_cast<std::int32_t>(state.range(0));
    zeGridScene scene = buildGridScene(parameters);
    zeCompiledGridFrame frame(scene, mode);
    zeFrameDriver driver(frame);
    if (frame.isCompiled() && frame.getGraph()->getLastCompileResult() != Sg::zeCompiledGraph::kNone)
    {
        state.SkipWithError("the grid did not compile");
        return;
    }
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

void traversed(benchmark::State& state) { drawGrid(state, Mode::traversed); }
void traversedAtOnce(benchmark::State& state) { drawGrid(state, Mode::traversedAtOnce); }
void compiled(benchmark::State& state) { drawGrid(state, Mode::compiled); }
void traversedUpdate(benchmark::State& state) { drawGrid(state, Mode::traversedUpdate); }
void compiledUpdate(benchmark::State& state) { drawGrid(state, Mode::compiledUpdate); }

BENCHMARK(traversed)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(traversedAtOnce)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(compiled)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(traversedUpdate)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(compiledUpdate)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace zeBenchCompile

ZE_BENCH_TABLE_MAIN("compile")
