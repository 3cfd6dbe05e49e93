// Cost of the hot matrix operations: one 4x4 product, one affine inverse, and transforms of a
// block of 1,000 points (reported per point as well as per call); and of the hot box operations:
// one box transform, and a box grown by a block of 1,000 points.
#include "bench/zeBenchTableReporter.h"
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44f.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Qel::zeSmartPointer;
using Qel::Math::zeAABox;
using Qel::Math::zeMatrix44f;
using Qel::Math::zeVec3f;

// Sizes the source and destination blocks and also feeds the per_point counter, so the loops and
// the reported figure stay in step when it changes.
constexpr int kPointCount = 1000;

// The matrix combines a rotation, a different scale on each axis and a translation, so it is
// neither an identity nor a rigid transform.
zeMatrix44f nodeMatrix()
{
    zeMatrix44f m;
    m.makeRotationRadians(0.7f, {1, 2, -1}).preScale({2, 0.5f, 3}).setTranslation({4, -5, 6});
    return m;
}

// Builds the same block on every call: i = 0 gives {0, 1, 0} and i = 999 gives about {0.999,
// -0.998, 2.5}, since 999 % 7 is 5.
std::vector<zeVec3f> points()
{
    std::vector<zeVec3f> p(kPointCount);
    for (int i = 0; i < kPointCount; ++i)
        p[i] = {0.001f * i, 1.0f - 0.002f * i, 0.5f * (i % 7)};
    return p;
}

void BM_Multiply(benchmark::State& state)
{
    zeMatrix44f a = nodeMatrix();
    zeMatrix44f b;
    b.makeLookAt({3, 4, 5}, {0, 0, 0}, {0, 1, 0});
    zeMatrix44f r;
    for (auto _ : state)
    {
        // Makes the compiler treat the inputs as possibly changed on each pass; otherwise it could
        // compute the product once and move it out of the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        r.multiply(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Multiply);

void BM_MultiplyAligned(benchmark::State& state)
{
    // Both operands and the result are placed on 16-byte boundaries for multiplyAligned; the
    // values match those of BM_Multiply, so the two timings compare directly.
    alignas(16) zeMatrix44f a = nodeMatrix();
    alignas(16) zeMatrix44f b;
    b.makeLookAt({3, 4, 5}, {0, 0, 0}, {0, 1, 0});
    alignas(16) zeMatrix44f r;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        r.multiplyAligned(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MultiplyAligned);

void BM_InvertAffine(benchmark::State& state)
{
    zeMatrix44f m = nodeMatrix();
    zeMatrix44f r;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m);
        // The returned value is kept alive as well as the matrix, so neither part of the work can
        // be dropped.
        benchmark::DoNotOptimize(r.invertAffine(m));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_InvertAffine);

void BM_Invert(benchmark::State& state)
{
    // Same input as BM_InvertAffine, which makes the general inverse comparable with the affine
    // one.
    zeMatrix44f m = nodeMatrix();
    zeMatrix44f r;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(r.invert(m));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Invert);

void perPoint(benchmark::State& state)
{
    // The rate is points times iterations over elapsed time, and kInvert turns it into time per
    // point: a call of 2 us gives 2 ns.
    state.counters["per_point"] =
        benchmark::Counter(kPointCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TransformPoints(benchmark::State& state)
{
    const zeMatrix44f m = nodeMatrix();
    const std::vector<zeVec3f> source = points();
    std::vector<zeVec3f> destination(kPointCount);
    for (auto _ : state)
    {
        m.transformPoints(source.data(), destination.data(), kPointCount);
        // Letting the pointer escape and then clobbering memory forces the writes to the
        // destination to be treated as observed.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    perPoint(state);
}
BENCHMARK(BM_TransformPoints);

void BM_TransformVectors(benchmark::State& state)
{
    const zeMatrix44f m = nodeMatrix();
    const std::vector<zeVec3f> source = points();
    std::vector<zeVec3f> destination(kPointCount);
    for (auto _ : state)
    {
        m.transformVectors(source.data(), destination.data(), kPointCount);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    perPoint(state);
}
BENCHMARK(BM_TransformVectors);

void BM_BoxTransform(benchmark::State& state)
{
    const zeMatrix44f m = nodeMatrix();
    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    for (auto _ : state)
    {
        // transform changes the box in place, so it is set again on each pass; the timing
        // therefore includes this set.
        box->set({-1, -2, -3}, {4, 5, 6});
        benchmark::DoNotOptimize(m);
        box->transform(m);
        benchmark::DoNotOptimize(box->_min);
        benchmark::DoNotOptimize(box->_max);
    }
}
BENCHMARK(BM_BoxTransform);

void BM_BoxExtendByPoints(benchmark::State& state)
{
    const std::vector<zeVec3f> source = points();
    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    for (auto _ : state)
    {
        // Without this reset, later passes would start with a box that already holds every point.
        box->empty();
        for (const zeVec3f& p : source)
            box->extendBy(p);
        benchmark::DoNotOptimize(box->_min);
        benchmark::DoNotOptimize(box->_max);
    }
    perPoint(state);
}
BENCHMARK(BM_BoxExtendByPoints);

} // namespace

ZE_BENCH_TABLE_MAIN("math")
