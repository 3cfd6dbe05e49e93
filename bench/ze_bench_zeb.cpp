// Scene-file speed: writes and reads a graph of 100,000 small objects.

#include "bench/zeBenchTableReporter.h"
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeBenchZEB {

class zeBenchItem : public zeNamedObject
{
    ZE_OBJECT(zeBenchItem, zeNamedObject)

public:
#define zeBenchItem_FIELDS(FIELD)                                                                       \
    FIELD(std::int32_t, index)                                                                          \
    FIELD(float[10], values)                                                                            \
    FIELD(bool, visible, .def(true))                                                                    \
    FIELD(zeSmartPointer<zeBenchItem>, shared)
    ZE_FIELDS(zeBenchItem)
};
ZE_DEFINE_OBJECT(zeBenchItem)
ZE_DEFINE_FIELDS(zeBenchItem)

class zeBenchRoot : public zeObject
{
    ZE_OBJECT(zeBenchRoot, zeObject)

public:
#define zeBenchRoot_FIELDS(FIELD) FIELD(zeMemoryRef<zeSmartPointer<zeObject>>, items)
    ZE_FIELDS(zeBenchRoot)
};
ZE_DEFINE_OBJECT(zeBenchRoot, zeBenchItem)
ZE_DEFINE_FIELDS(zeBenchRoot)

constexpr int kObjects = 100000;

zeZEBContents makeGraph()
{
    zeSmartPointer<zeBenchRoot> root = zeBenchRoot::_instantiateRef();
    zeBenchRoot::k_items->allocateFieldMemory(root, kObjects);
    zeSmartPointer<zeBenchItem> shared = zeBenchItem::_instantiateRef();
    for (int i = 0; i < kObjects; ++i)
    {
        zeSmartPointer<zeBenchItem> item = zeBenchItem::_instantiateRef();
        item->_index = i;
        item->_values[3] = static_cast<float>(i);
        item->_shared = shared;
        if (i % 16 == 0)
            item->setName("item");
        root->_items[i] = item.get();
    }
    zeZEBContents contents;
    contents.entries.push_back({zeStringRef("root"), root.get()});
    return contents;
}

void report(benchmark::State& state, std::size_t bytes)
{
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kObjects) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void writeGraph(benchmark::State& state)
{
    zeZEBContents contents = makeGraph();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state)
        zeZEBWriter().writeToMemory(contents, bytes);
    report(state, bytes.size());
}
BENCHMARK(writeGraph)->Unit(benchmark::kMillisecond);

void readGraph(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    zeZEBWriter().writeToMemory(makeGraph(), bytes);
    for (auto _ : state)
    {
        zeZEBContents contents;
        if (zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "bench", contents) != kSuccess)
            state.SkipWithError("the graph did not read back");
        state.PauseTiming();
        contents = zeZEBContents();
        state.ResumeTiming();
    }
    report(state, bytes.size());
}
BENCHMARK(readGraph)->Unit(benchmark::kMillisecond);

} // namespace zeBenchZEB

ZE_BENCH_TABLE_MAIN("zeb")
