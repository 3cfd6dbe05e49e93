// Shaders over the grid scene of shared/BENCH_SCENE.md, drawn by the rendering traversal with
// every cell's matrix changed each frame, ours alone (no peer draws the same passes):
//   plain          the grid as ze_bench_frame draws it, the reference;
//   two_pass       every cell under a simple shader of two override passes (colour, then
//                  material) kept together in one compound render package;
//   planar_shadow  the grid, and its planar shadows on a ground plane from one point light.
//
// Prints per grid size N the time per frame, per cell, the attributes applied and the heap
// allocations per frame after the warm-up frames; the ratio to plain is the price of the shader.

#include "bench/zeBenchTableReporter.h"
#include "bench/zeFrameDriver.h"
#include "bench/zeGridScene.h"
#include "bench/zeSgGridFrame.h"

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeSimpleShader.h>

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace Qel;
using namespace Qel::Bench;

namespace zeBenchShaders {

enum class Look
{
    plain,
    twoPass,
    planarShadow
};

zeSmartPointer<Attrs::zeAttrList> listOf(Attrs::zeAttr* attribute)
{
    zeSmartPointer<Attrs::zeAttrList> list = Attrs::zeAttrList::_instantiateRef();
    list->append(attribute);
    return list;
}

// One pass data shared by every cell's shader: the passes are the same, the children differ.
void putCellsUnderShaders(zeGridScene& scene)
{
    zeSmartPointer<Sg::zeShaderData> data = Sg::zeShaderData::_instantiateRef();
    zeSmartPointer<Attrs::zeColorAttr> color = Attrs::zeColorAttr::_instantiateRef();
    color->setColor({1, 0.9f, 0.8f, 1});
    zeSmartPointer<Attrs::zeMaterialAttr> material = Attrs::zeMaterialAttr::_instantiateRef();
    data->appendPass(listOf(color), listOf(color), nullptr);
    data->appendPass(listOf(material), listOf(material), nullptr);
    for (Sg::zeTransform* cell : scene.transforms)
    {
        zeSmartPointer<Sg::zeSimpleShader> shader = Sg::zeSimpleShader::_instantiateRef();
        shader->setShaderData(data);
        shader->setRenderPackageState(true);
        cell->insertGroupAbove(shader);
    }
}

// root → lights (lamp above the grid), states (lamp on) → the grid, and shadows of the grid on
// the plane below it.
void addPlanarShadows(zeGridScene& scene)
{
    const float half = static_cast<float>(scene.parameters.n);
    zeSmartPointer<Attrs::zeLightAttr> lamp = Attrs::zeLightAttr::_instantiateRef();
    lamp->setType(Attrs::zeLightAttr::kPoint);
    lamp->setPosition({half, 4 * half, half});
    zeSmartPointer<Sg::zeLightSet> lights = Sg::zeLightSet::_instantiateRef();
    lights->appendLightAttr(lamp);
    zeSmartPointer<Attrs::zeLightStateAttr> on = Attrs::zeLightStateAttr::_instantiateRef();
    on->setLight(lamp);
    zeSmartPointer<Sg::zeLightStateSet> states = Sg::zeLightStateSet::_instantiateRef();
    states->appendLightStateAttr(on);
    zeSmartPointer<Sg::zePlanarShadowShader> shadows = Sg::zePlanarShadowShader::_instantiateRef();
    shadows->setShadowPlane(Math::zeVec3f{0, 1, 0}, -2 * half);
    shadows->setShadowUseBlend(true);
    shadows->setShadowUseStencil(true);
    shadows->addLight(lamp);
    shadows->appendChild(scene.root);
    states->appendChild(scene.root);
    states->appendChild(shadows);
    zeSmartPointer<Sg::zeGroup> root = Sg::zeGroup::_instantiateRef();
    root->appendChild(lights);
    root->appendChild(states);
    scene.root = root;
}

void drawGrid(benchmark::State& state, Look look)
{
    libZESg_arkRegister();
    zeGridSceneParameters parameters;
    parameters.n = static_cast<std::int32_t>(state.range(0));
    zeGridScene scene = buildGridScene(parameters);
    if (look == Look::twoPass)
        putCellsUnderShaders(scene);
    else if (look == Look::planarShadow)
        addPlanarShadows(scene);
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
BENCHMARK_CAPTURE(drawGrid, plain, Look::plain)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawGrid, two_pass, Look::twoPass)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawGrid, planar_shadow, Look::planarShadow)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace zeBenchShaders

ZE_BENCH_TABLE_MAIN("shaders")
