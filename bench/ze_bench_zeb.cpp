// Scene-file speed: writes and reads graphs of 10,000 and 100,000 small objects, in memory and
// as files saved and loaded through the resource (whose directory names every object, as the
// zesg command's saves do).

#include "bench/zeBenchTableReporter.h"
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeResource.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Qel;
using namespace Qel::Core;

namespace zeBenchZEB {

// One small object of the benchmark graph. Its fields mix an integer, a fixed float array, a flag
// and a reference to another item, so writing and reading go through several kinds of field.
// makeRoot leaves `visible` at its default of true.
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
// The elements are declared as zeObject rather than zeBenchItem, so the list itself does not fix
// the class of what it holds.
#define zeBenchRoot_FIELDS(FIELD) FIELD(zeMemoryRef<zeSmartPointer<zeObject>>, items)
    ZE_FIELDS(zeBenchRoot)
};
ZE_DEFINE_OBJECT(zeBenchRoot, zeBenchItem)
ZE_DEFINE_FIELDS(zeBenchRoot)

zeSmartPointer<zeBenchRoot> makeRoot(std::int32_t objects)
{
    zeSmartPointer<zeBenchRoot> root = zeBenchRoot::_instantiateRef();
    // The array must have its `objects` slots before the loop below stores into them by index.
    zeBenchRoot::k_items->allocateFieldMemory(root, objects);
    // One extra item that all the others point to, which makes the graph more than a plain tree.
    // It is not put in the list itself, so 10,000 objects means 10,001 items and the root.
    zeSmartPointer<zeBenchItem> shared = zeBenchItem::_instantiateRef();
    for (std::int32_t i = 0; i < objects; ++i)
    {
        zeSmartPointer<zeBenchItem> item = zeBenchItem::_instantiateRef();
        item->_index = i;
        item->_values[3] = static_cast<float>(i);
        item->_shared = shared;
        // Items 0, 16, 32 and so on get a name, all the same one: 625 of 10,000.
        if (i % 16 == 0)
            item->setName("item");
        // The slot is a smart pointer, so the item outlives the local reference that ends with
        // this pass.
        root->_items[i] = item.get();
    }
    return root;
}

zeZEBContents makeGraph(std::int32_t objects)
{
    zeZEBContents contents;
    // The temporary root lives until the end of this statement, by which time the entry holds its
    // own reference.
    contents.entries.push_back({zeStringRef("root"), makeRoot(objects).get()});
    return contents;
}

// Call it after the timing loop, when the iteration count is final. `bytes` is the size of one
// graph; the counters multiply by the iterations and divide by the measured time. For example, 50
// iterations of 10,000 objects in 0.5 s give 1,000,000 objects/s. The shared item and the root are
// not counted.
void report(benchmark::State& state, std::size_t bytes)
{
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void writeGraph(benchmark::State& state)
{
    zeZEBContents contents = makeGraph(static_cast<std::int32_t>(state.range(0)));
    std::vector<std::uint8_t> bytes;
    for (auto _ : state)
        zeZEBWriter().writeToMemory(contents, bytes);
    report(state, bytes.size());
}
BENCHMARK(writeGraph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void readGraph(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    // The source graph is a temporary, gone after this statement; the loop works from the bytes
    // alone.
    zeZEBWriter().writeToMemory(makeGraph(static_cast<std::int32_t>(state.range(0))), bytes);
    for (auto _ : state)
    {
        zeZEBContents contents;
        if (zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "bench", contents) != kSuccess)
            state.SkipWithError("the graph did not read back");
        // Releasing the graph just read is kept off the clock. Without the explicit reset it would
        // be destroyed at the end of the pass, with timing running again.
        state.PauseTiming();
        contents = zeZEBContents();
        state.ResumeTiming();
    }
    report(state, bytes.size());
}
BENCHMARK(readGraph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// A scene file of this process's own in the temporary folder, removed afterwards.
struct ScratchFile
{
    // The process id keeps two runs at the same time from using one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ze_bench_zeb_" + std::to_string(getpid()) + ".zeb")).string();
    ~ScratchFile() { std::remove(path.c_str()); }
};

zeSmartPointer<zeDirectory> makeDirectory(std::int32_t objects)
{
    zeSmartPointer<zeDirectory> directory = zeDirectory::_instantiateRef();
    directory->addObject(makeRoot(objects).get(), "root");
    return directory;
}

void saveFile(benchmark::State& state)
{
    zeSmartPointer<zeDirectory> directory = makeDirectory(static_cast<std::int32_t>(state.range(0)));
    ScratchFile file;
    for (auto _ : state)
        if (zeZEBResource.save(file.path.c_str(), directory) != kSuccess)
            state.SkipWithError("the file was not saved");
    // The size is taken while `file` is still in scope, since its destructor deletes the file.
    report(state, std::filesystem::file_size(file.path));
}
BENCHMARK(saveFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void loadFile(benchmark::State& state)
{
    ScratchFile file;
    // Saving happens once, before the timed loop, and the directory is a temporary, so this
    // function holds no reference to the graph when loading starts.
    if (zeZEBResource.save(file.path.c_str(), makeDirectory(static_cast<std::int32_t>(state.range(0)))) != kSuccess)
        state.SkipWithError("the file was not saved");
    for (auto _ : state)
    {
        zeSmartPointer<zeDirectory> directory = zeZEBResource.load(file.path.c_str());
        if (!directory->isLoadSuccessful())
            state.SkipWithError("the file did not load");
        state.PauseTiming();
        // Both the resource's unload and the release of the local reference run with the clock
        // stopped, so the figure covers loading without the teardown.
        zeZEBResource.unload(file.path.c_str());
        directory = nullptr;
        state.ResumeTiming();
    }
    report(state, std::filesystem::file_size(file.path));
}
BENCHMARK(loadFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace zeBenchZEB

ZE_BENCH_TABLE_MAIN("zeb")
