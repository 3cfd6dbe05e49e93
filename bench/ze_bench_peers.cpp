// Our library beside OpenSceneGraph on the grid scene of shared/BENCH_SCENE.md (K = 16 state
// sets, 10% transparent, seed 1), both built from the same cell description in the same run.
// Prints rows of the bench table, ours, theirs and ours/theirs:
//
//   cull + sort         per frame, N = 10, 20, 30, culling on and off (the frames of
//                       zeSgGridFrame and zeOsgGridFrame)
//   update + cull + sort  the same with every cell's matrix changed each frame
//   allocations         heap allocations per steady-state frame, culling on, with the update
//   save / load         the N = 30 scene to and from a file: our ZEB, their .osgb
//   read from a file    our culled N = 30 frame of the scene read back from its ZEB file, beside
//                       the same scene built in code, in alternating rounds
//   alone               cull + sort with culling on, each library timed in a fresh process of
//                       its own (nothing else laid out on its heap)
//   heap                blocks and bytes per cell of the N = 30 scene and of the frame's state
//   cachegrind          instructions, first- and last-level data misses per cell per frame at
//                       N = 30, culling on, from valgrind's cachegrind (a frame is the difference
//                       of runs with more and fewer frames, so building the scene does not count)
//
// Frame times are the median (and minimum) of single frames, timed one by one after three warm-up
// frames, in three rounds that alternate the two libraries so that both see the same machine.
// Built without OpenSceneGraph, the program prints our figures and "-" for theirs.
//
// Options: --rows-only leaves out the column heads; --quick measures a handful of frames (a check
// that everything runs, not a measurement). The program starts itself for the rows measured in
// processes of their own, with one of:
//   --alone ours|theirs N UPDATE   prints the median and minimum of culled frames, in us
//   --frames ours|theirs N COUNT   draws COUNT culled frames after the warm-up, for cachegrind
//   --heap ours|theirs N           prints the heap blocks and bytes of the scene and of the frame

#include "bench/zeBenchProcess.h"
#include "bench/zeBenchTable.h"
#include "bench/zeFrameDriver.h"
#include "bench/zeGridScene.h"
#include "bench/zeSgGridFrame.h"
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#include "tests/support/zeAllocationCounter.h"

#if ZE_BENCH_OSG
#include "bench/zeOsgGridFrame.h"
#include "bench/zeOsgGridScene.h"

#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Bench;

namespace {

struct Settings
{
    std::int32_t rounds = 3;          ///< alternating rounds of frames per row
    double roundSeconds = 0.25;       ///< time per library and round
    std::int32_t minFrames = 5;       ///< frames per library and round, at least
    std::int32_t fileRepetitions = 7; ///< saves and loads per library
};

/// One library's scenes and frames; the peer's is empty when it is not built in.
struct Library
{
    virtual ~Library() = default;
    virtual void buildScene(const zeGridSceneParameters& parameters) = 0;
    virtual std::unique_ptr<zeBenchFrame> makeFrame(const zeGridFrameOptions& options) = 0;
    /// The heap blocks and bytes of the benchmark's own per-cell vectors in the scene (not the
    /// library's).
    virtual std::pair<std::int64_t, std::int64_t> getBookkeeping() const = 0;
};

/// The blocks and usable bytes of vectors' heap blocks.
template <class... Vectors>
std::pair<std::int64_t, std::int64_t> heapOf(const Vectors&... vectors)
{
    std::pair<std::int64_t, std::int64_t> heap{0, 0};
    for (const void* data : {static_cast<const void*>(vectors.data())...})
        if (data != nullptr)
        {
            ++heap.first;
            heap.second += static_cast<std::int64_t>(malloc_usable_size(const_cast<void*>(data)));
        }
    return heap;
}

struct Ours : Library
{
    std::optional<zeGridScene> scene;

    void buildScene(const zeGridSceneParameters& parameters) override { scene = buildGridScene(parameters); }
    std::unique_ptr<zeBenchFrame> makeFrame(const zeGridFrameOptions& options) override
    {
        return std::make_unique<zeSgGridFrame>(*scene, options);
    }
    std::pair<std::int64_t, std::int64_t> getBookkeeping() const override
    {
        return heapOf(scene->cells, scene->transforms, scene->bounds);
    }
};

#if ZE_BENCH_OSG
struct Theirs : Library
{
    std::optional<zeOsgGridScene> scene;

    void buildScene(const zeGridSceneParameters& parameters) override { scene = buildOsgGridScene(parameters); }
    std::unique_ptr<zeBenchFrame> makeFrame(const zeGridFrameOptions& options) override
    {
        return std::make_unique<zeOsgGridFrame>(*scene, options);
    }
    std::pair<std::int64_t, std::int64_t> getBookkeeping() const override
    {
        return heapOf(scene->cells, scene->transforms);
    }
};
#endif

std::string formatCount(double count)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", count);
    return text;
}

/// What a frame row measured for one library.
struct FrameFigures
{
    zeBenchFigure time;
    double allocationsPerFrame = 0;
    std::int64_t frames = 0;
    std::int64_t drawnCells = 0;
};

FrameFigures summarise(zeFrameDriver& driver)
{
    FrameFigures figures;
    figures.time = zeSummarise(driver.getDurations());
    figures.allocationsPerFrame = driver.getAllocationsPerFrame();
    figures.frames = driver.getFrameCount();
    figures.drawnCells = driver.countDrawnCells();
    return figures;
}

std::string describeFrame(const zeGridFrameOptions& options, std::int32_t n)
{
    return std::string(options.update ? "update + cull + sort" : "cull + sort") + ", N = " + std::to_string(n) +
           (options.culling ? ", culling on" : ", culling off");
}

/// Draws the frames of one row for both libraries and prints the row; returns the allocation
/// figures (ours, theirs).
std::pair<double, std::optional<double>> measureFrames(const Settings& settings, Ours& ours, Library* theirs,
                                                       const zeGridFrameOptions& options, std::int32_t n)
{
    const std::unique_ptr<zeBenchFrame> ourFrame = ours.makeFrame(options);
    const std::unique_ptr<zeBenchFrame> theirFrame = theirs != nullptr ? theirs->makeFrame(options) : nullptr;
    zeFrameDriver ourDriver(*ourFrame);
    std::optional<zeFrameDriver> theirDriver;
    if (theirFrame)
        theirDriver.emplace(*theirFrame);
    for (std::int32_t round = 0; round < settings.rounds; ++round)
    {
        ourDriver.drawTimedFrames(settings.roundSeconds, settings.minFrames, 100000);
        if (theirDriver)
            theirDriver->drawTimedFrames(settings.roundSeconds, settings.minFrames, 100000);
    }

    const FrameFigures ourFigures = summarise(ourDriver);
    zeBenchRow row{describeFrame(options, n), "us/frame", ourFigures.time, std::nullopt, ""};
    row.notes = "frames " + std::to_string(ourFigures.frames);
    std::string drawn = "cells drawn " + std::to_string(ourFigures.drawnCells);
    std::string allocations = "allocations/frame " + formatCount(ourFigures.allocationsPerFrame);
    std::optional<double> theirAllocations;
    if (theirDriver)
    {
        const FrameFigures theirFigures = summarise(*theirDriver);
        row.theirs = theirFigures.time;
        row.notes += " / " + std::to_string(theirFigures.frames);
        drawn += " / " + std::to_string(theirFigures.drawnCells);
        allocations += " / " + formatCount(theirFigures.allocationsPerFrame);
        theirAllocations = theirFigures.allocationsPerFrame;
    }
    row.notes += ", " + drawn + " of " + std::to_string(static_cast<std::int64_t>(n) * n * n) + ", " + allocations;
    zeBenchTable::printRow(row);
    return {ourFigures.allocationsPerFrame, theirAllocations};
}

void measureGrids(const Settings& settings, Ours& ours, Library* theirs)
{
    std::vector<zeBenchRow> allocationRows;
    for (const std::int32_t n : {10, 20, 30})
    {
        zeGridSceneParameters parameters;
        parameters.n = n;
        ours.buildScene(parameters);
        if (theirs != nullptr)
            theirs->buildScene(parameters);
        // Static frames first: an update leaves the matrices of its last frame behind.
        for (const bool update : {false, true})
            for (const bool culling : {true, false})
            {
                const auto [mine, peer] = measureFrames(settings, ours, theirs, {culling, update}, n);
                if (culling && update)
                {
                    zeBenchRow row{"allocations per steady-state frame, N = " + std::to_string(n), "count",
                                   {mine, std::nullopt}, std::nullopt, "update + cull + sort, culling on"};
                    if (peer)
                        row.theirs = zeBenchFigure{*peer, std::nullopt};
                    allocationRows.push_back(row);
                }
            }
    }
    for (const zeBenchRow& row : allocationRows)
        zeBenchTable::printRow(row);
}

/// A folder of its own below the system's temporary folder, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ze_bench_peers-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            _path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!_path.empty())
            std::filesystem::remove_all(_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool isValid() const { return !_path.empty(); }
    std::string getFile(const char* name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

/// Saving and loading one library's scene: each returns false when it failed.
struct FileWork
{
    virtual ~FileWork() = default;
    virtual bool save() = 0;
    virtual bool load() = 0;
    /// Drops what load read (not timed).
    virtual void release() = 0;
    virtual std::string getPath() const = 0;
};

struct OurFile : FileWork
{
    Core::zeZEBContents scene;
    Core::zeZEBContents read;
    std::string path;
    std::size_t cells;

    OurFile(const zeGridScene& grid, std::string file) : path(std::move(file)), cells(grid.cells.size())
    {
        scene.entries.push_back({Core::zeStringRef("root"), grid.root.get()});
    }
    bool save() override { return Core::zeZEBWriter().writeFile(scene, path.c_str()) == kSuccess; }
    bool load() override
    {
        if (Core::zeZEBReader().readFile(path.c_str(), read) != kSuccess || read.entries.size() != 1)
            return false;
        const Sg::zeGroup* root = Sg::zeGroup::dynamicCast(read.entries[0].object.get());
        return root != nullptr && static_cast<std::size_t>(root->getChildCount()) == cells;
    }
    void release() override { read = Core::zeZEBContents(); }
    std::string getPath() const override { return path; }
};

#if ZE_BENCH_OSG
struct TheirFile : FileWork
{
    osg::ref_ptr<osg::Node> scene;
    osg::ref_ptr<osg::Node> read;
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    std::string path;
    std::size_t cells;

    TheirFile(const zeOsgGridScene& grid, std::string file)
        : scene(grid.root), path(std::move(file)), cells(grid.cells.size())
    {
        options->setObjectCacheHint(osgDB::Options::CACHE_NONE);
    }
    bool save() override { return osgDB::writeNodeFile(*scene, path, options.get()); }
    bool load() override
    {
        read = osgDB::readRefNodeFile(path, options.get());
        const osg::Group* root = read.valid() ? read->asGroup() : nullptr;
        return root != nullptr && root->getNumChildren() == cells;
    }
    void release() override { read = nullptr; }
    std::string getPath() const override { return path; }
};
#endif

double timeOf(FileWork& work, bool (FileWork::*step)(), bool& failed)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    failed = !(work.*step)() || failed;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct FileFigures
{
    std::vector<double> saves;
    std::vector<double> loads;
    bool failed = false;
};

void repeatFileWork(FileWork& work, FileFigures& figures)
{
    figures.saves.push_back(timeOf(work, &FileWork::save, figures.failed));
    figures.loads.push_back(timeOf(work, &FileWork::load, figures.failed));
    work.release();
}

std::string describeFile(const FileWork& work, const FileFigures& figures)
{
    if (figures.failed)
        return "FAILED";
    std::error_code error;
    const auto bytes = std::filesystem::file_size(work.getPath(), error);
    return error ? "size unknown" : std::to_string(bytes / 1024) + " KiB";
}

void printFileRows(const FileFigures& ours, const FileFigures* theirs, const std::string& notes, std::int32_t n)
{
    const std::string scene = "the N = " + std::to_string(n) + " scene";
    zeBenchRow save{"save " + scene + " to a file", "ms", zeSummarise(ours.saves), std::nullopt, notes};
    zeBenchRow load{"load " + scene + " from a file", "ms", zeSummarise(ours.loads), std::nullopt, notes};
    if (theirs != nullptr)
    {
        save.theirs = zeSummarise(theirs->saves);
        load.theirs = zeSummarise(theirs->loads);
    }
    zeBenchTable::printRow(save);
    zeBenchTable::printRow(load);
}

/// The grid scene whose graph is `root`, read from a file of `built`: the same cells, with the
/// transforms and bounds found in the graph.
zeGridScene gridSceneOf(const zeGridScene& built, Sg::zeGroup* root)
{
    zeGridScene scene;
    scene.parameters = built.parameters;
    scene.cells = built.cells;
    scene.root = root;
    for (std::int32_t i = 0; i < root->getChildCount(); ++i)
    {
        auto* transform = Sg::zeTransform::dynamicCast(root->getChild(i));
        scene.transforms.push_back(transform);
        scene.bounds.push_back(transform != nullptr ? Math::zeAABox::dynamicCast(transform->getBound()) : nullptr);
    }
    scene.gridBound = Math::zeAABox::dynamicCast(root->getBound());
    return scene;
}

/// The culled frame of the scene read back from its file beside the one built in code, in
/// alternating rounds: a file's graph must draw as fast as a built one.
void measureReadScene(const Settings& settings, zeGridScene& built, const std::string& path)
{
    Core::zeZEBContents contents;
    Sg::zeGroup* root = nullptr;
    if (Core::zeZEBReader().readFile(path.c_str(), contents) == kSuccess && contents.entries.size() == 1)
        root = Sg::zeGroup::dynamicCast(contents.entries[0].object.get());
    if (root == nullptr)
    {
        std::fprintf(stderr, "ze_bench_peers: the saved scene did not read back\n");
        return;
    }
    zeGridScene read = gridSceneOf(built, root);
    zeSgGridFrame builtFrame(built, {true, false});
    zeSgGridFrame readFrame(read, {true, false});
    zeFrameDriver builtDriver(builtFrame);
    zeFrameDriver readDriver(readFrame);
    for (std::int32_t round = 0; round < settings.rounds; ++round)
    {
        readDriver.drawTimedFrames(settings.roundSeconds, settings.minFrames, 100000);
        builtDriver.drawTimedFrames(settings.roundSeconds, settings.minFrames, 100000);
    }
    const FrameFigures fromFile = summarise(readDriver);
    const FrameFigures inCode = summarise(builtDriver);
    const std::string n = std::to_string(built.parameters.n);
    zeBenchRow row{"cull + sort, N = " + n + ", read from the ZEB file", "us/frame", fromFile.time, std::nullopt, ""};
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.3g", inCode.time.median > 0 ? fromFile.time.median / inCode.time.median : 0);
    row.notes = "culling on; built in code " + zeBenchTable::formatFigure(inCode.time) + " us in the same rounds, read / built " +
                ratio + ", cells drawn " + std::to_string(fromFile.drawnCells) + " / " + std::to_string(inCode.drawnCells) +
                ", allocations/frame " + formatCount(fromFile.allocationsPerFrame);
    zeBenchTable::printRow(row);
}

void measureFiles(const Settings& settings, Ours& ours, Library* theirs)
{
    constexpr std::int32_t kFileGrid = 30;
    TemporaryFolder folder;
    if (!folder.isValid())
    {
        std::fprintf(stderr, "ze_bench_peers: no temporary folder for the file rows\n");
        return;
    }
    zeGridSceneParameters parameters;
    parameters.n = kFileGrid;
    ours.buildScene(parameters);
    OurFile ourFile(*ours.scene, folder.getFile("grid.zeb"));
    std::unique_ptr<FileWork> theirFile;
#if ZE_BENCH_OSG
    if (auto* peer = static_cast<Theirs*>(theirs))
    {
        peer->buildScene(parameters);
        theirFile = std::make_unique<TheirFile>(*peer->scene, folder.getFile("grid.osgb"));
    }
#else
    (void)theirs;
#endif
    // The first round loads plugins and fills caches; it is not counted.
    FileFigures warmUp;
    FileFigures ourFigures;
    FileFigures theirFigures;
    repeatFileWork(ourFile, warmUp);
    if (theirFile)
        repeatFileWork(*theirFile, warmUp);
    for (std::int32_t i = 0; i < settings.fileRepetitions; ++i)
    {
        repeatFileWork(ourFile, ourFigures);
        if (theirFile)
            repeatFileWork(*theirFile, theirFigures);
    }
    std::string notes = "file " + describeFile(ourFile, ourFigures);
    if (theirFile)
        notes += " / " + describeFile(*theirFile, theirFigures);
    notes += ", " + std::to_string(settings.fileRepetitions) + " times each";
    printFileRows(ourFigures, theirFile ? &theirFigures : nullptr, notes, kFileGrid);
    measureReadScene(settings, *ours.scene, ourFile.path);
}

// ---- rows measured in processes of their own ------------------------------------------------

constexpr std::int32_t kCachegrindGrid = 30;
constexpr std::int32_t kHeapGrid = 30;

std::unique_ptr<Library> makeLibrary(const std::string& name)
{
    if (name == "ours")
        return std::make_unique<Ours>();
#if ZE_BENCH_OSG
    if (name == "theirs")
        return std::make_unique<Theirs>();
#endif
    return nullptr;
}

std::int64_t cellsOf(std::int32_t n)
{
    return static_cast<std::int64_t>(n) * n * n;
}

/// --alone: culled frames of one library, timed for as long as the interleaved rounds time it.
void timeAlone(const Settings& settings, Library& library, std::int32_t n, bool update)
{
    zeGridSceneParameters parameters;
    parameters.n = n;
    library.buildScene(parameters);
    const std::unique_ptr<zeBenchFrame> frame = library.makeFrame({true, update});
    zeFrameDriver driver(*frame);
    driver.drawTimedFrames(settings.roundSeconds * settings.rounds, settings.minFrames * settings.rounds, 100000);
    const zeBenchFigure figure = zeSummarise(driver.getDurations());
    std::printf("%.17g %.17g\n", figure.median, figure.min.value_or(figure.median));
}

/// --frames: the warm-up and `count` culled frames, nothing printed.
void drawFrames(Library& library, std::int32_t n, std::int32_t count)
{
    zeGridSceneParameters parameters;
    parameters.n = n;
    library.buildScene(parameters);
    const std::unique_ptr<zeBenchFrame> frame = library.makeFrame({true, false});
    zeFrameDriver driver(*frame);
    for (std::int32_t i = 0; i < count; ++i)
        driver.drawFrame();
}

/// --heap: the blocks and bytes the scene holds (less the benchmark's own vectors), then those the
/// frame holds after its warm-up and one more culled frame.
void countHeap(Library& library, std::int32_t n)
{
    zeGridSceneParameters parameters;
    parameters.n = n;
    const std::int64_t blocks = Test::zeLiveBlockCount;
    const std::int64_t bytes = Test::zeLiveByteCount;
    library.buildScene(parameters);
    const auto [ownBlocks, ownBytes] = library.getBookkeeping();
    const std::int64_t sceneBlocks = Test::zeLiveBlockCount - blocks - ownBlocks;
    const std::int64_t sceneBytes = Test::zeLiveByteCount - bytes - ownBytes;
    const std::int64_t frameBlocks = Test::zeLiveBlockCount;
    const std::int64_t frameBytes = Test::zeLiveByteCount;
    const std::unique_ptr<zeBenchFrame> frame = library.makeFrame({true, false});
    zeFrameDriver driver(*frame);
    driver.drawFrame();
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(sceneBlocks), static_cast<long long>(sceneBytes),
                static_cast<long long>(Test::zeLiveBlockCount - frameBlocks),
                static_cast<long long>(Test::zeLiveByteCount - frameBytes));
}

/// This program, quoted for the shell, and `arguments`.
std::string ownCommand(const std::string& arguments)
{
    std::string command = "'";
    command.append(zeGetOwnPath());
    command.append("' ");
    command.append(arguments);
    return command;
}

/// The numbers a child run printed; empty when it failed or printed fewer than `count`.
std::vector<double> runChild(const std::string& arguments, std::size_t count)
{
    const std::optional<std::string> output = zeRunCommand(ownCommand(arguments));
    std::vector<double> numbers;
    if (!output)
        return numbers;
    const char* text = output->c_str();
    char* end = nullptr;
    for (double value = std::strtod(text, &end); end != text; value = std::strtod(text, &end))
    {
        numbers.push_back(value);
        text = end;
    }
    if (numbers.size() < count)
        numbers.clear();
    return numbers;
}

std::string childOptions(const Settings& settings)
{
    return settings.rounds == 1 ? " --quick" : "";
}

void measureAlone(const Settings& settings, bool hasPeer)
{
    for (const bool update : {false, true})
        for (const std::int32_t n : {10, 20, 30})
        {
            std::string what = std::to_string(n);
            what.append(update ? " 1" : " 0").append(childOptions(settings));
            const std::vector<double> ours = runChild("--alone ours " + what, 2);
            const std::vector<double> theirs = hasPeer ? runChild("--alone theirs " + what, 2) : std::vector<double>();
            if (ours.empty())
            {
                std::fprintf(stderr, "ze_bench_peers: the fresh-process run of N = %d failed\n", n);
                continue;
            }
            zeBenchRow row{(update ? "update + cull + sort, N = " : "cull + sort, N = ") + std::to_string(n) +
                               ", alone",
                           "us/frame", {ours[0], ours[1]}, std::nullopt,
                           "culling on, each library in a fresh process of its own"};
            if (!theirs.empty())
                row.theirs = zeBenchFigure{theirs[0], theirs[1]};
            zeBenchTable::printRow(row);
        }
}

void measureHeap(bool hasPeer)
{
    const std::string what = " " + std::to_string(kHeapGrid);
    const std::vector<double> ours = runChild("--heap ours" + what, 4);
    const std::vector<double> theirs = hasPeer ? runChild("--heap theirs" + what, 4) : std::vector<double>();
    if (ours.empty())
    {
        std::fprintf(stderr, "ze_bench_peers: the heap count failed\n");
        return;
    }
    const auto cells = static_cast<double>(cellsOf(kHeapGrid));
    const char* names[] = {"heap blocks per cell, scene", "heap bytes per cell, scene",
                           "heap blocks per cell, frame state", "heap bytes per cell, frame state",
                           "heap blocks per cell, in all", "heap bytes per cell, in all"};
    const auto figure = [cells](const std::vector<double>& counts, std::size_t i) {
        const double count = i < 4 ? counts[i] : counts[i - 4] + counts[i - 2];
        return zeBenchFigure{count / cells, std::nullopt};
    };
    for (std::size_t i = 0; i < 6; ++i)
    {
        zeBenchRow row{std::string(names[i]) + ", N = " + std::to_string(kHeapGrid), i % 2 == 0 ? "blocks" : "bytes",
                       figure(ours, i), std::nullopt,
                       "live heap blocks of operator new and their usable bytes, the benchmark's own vectors left out"};
        if (!theirs.empty())
            row.theirs = figure(theirs, i);
        zeBenchTable::printRow(row);
    }
}

/// Cachegrind's counts of one frame: the difference of a run with more frames and one with fewer.
std::optional<zeCacheCounts> countFrame(const std::string& library, std::int32_t fewer, std::int32_t more)
{
    const std::string program = ownCommand("--frames " + library + " " + std::to_string(kCachegrindGrid));
    const std::optional<zeCacheCounts> low = zeRunCachegrind(program + " " + std::to_string(fewer));
    const std::optional<zeCacheCounts> high = zeRunCachegrind(program + " " + std::to_string(more));
    if (!low || !high)
        return std::nullopt;
    const double frames = more - fewer;
    return zeCacheCounts{(high->instructions - low->instructions) / frames, (high->dataMisses - low->dataMisses) / frames,
                         (high->lastLevelMisses - low->lastLevelMisses) / frames};
}

void measureCachegrind(const Settings& settings, bool hasPeer)
{
    if (!zeHasCachegrind())
    {
        std::fprintf(stderr, "ze_bench_peers: valgrind not found, no cachegrind rows (apt-get install valgrind)\n");
        return;
    }
    const std::int32_t fewer = 1;
    const std::int32_t more = settings.rounds == 1 ? 2 : 5;
    const std::optional<zeCacheCounts> ours = countFrame("ours", fewer, more);
    const std::optional<zeCacheCounts> theirs = hasPeer ? countFrame("theirs", fewer, more) : std::nullopt;
    if (!ours)
    {
        std::fprintf(stderr, "ze_bench_peers: the cachegrind runs failed\n");
        return;
    }
    const auto cells = static_cast<double>(cellsOf(kCachegrindGrid));
    const std::string grid = ", N = " + std::to_string(kCachegrindGrid);
    const std::string notes = "cachegrind, culling on, per frame (" + std::to_string(more) + " frames less " +
                              std::to_string(fewer) + ") and cell; 32 KiB L1, 32 MiB LL";
    const std::pair<const char*, double zeCacheCounts::*> rows[] = {
        {"instructions per cell", &zeCacheCounts::instructions},
        {"L1 data misses per cell", &zeCacheCounts::dataMisses},
        {"last-level data misses per cell", &zeCacheCounts::lastLevelMisses},
    };
    for (const auto& [name, member] : rows)
    {
        zeBenchRow row{name + grid, "count", {(*ours).*member / cells, std::nullopt}, std::nullopt, notes};
        if (theirs)
            row.theirs = zeBenchFigure{(*theirs).*member / cells, std::nullopt};
        zeBenchTable::printRow(row);
    }
}

/// A child run's options (see the head of the file); false when `argv` holds none.
bool runChildMode(int argc, char** argv, const Settings& settings, int& status)
{
    if (argc < 4 || argv[1][0] != '-' || argv[1][1] != '-')
        return false;
    const std::string mode = argv[1];
    if (mode != "--alone" && mode != "--frames" && mode != "--heap")
        return false;
    libZESg_arkRegister();
    const std::unique_ptr<Library> library = makeLibrary(argv[2]);
    const auto n = static_cast<std::int32_t>(std::atoi(argv[3]));
    status = 0;
    if (library == nullptr || n <= 0 || (mode != "--heap" && argc < 5))
        status = 2;
    else if (mode == "--alone")
        timeAlone(settings, *library, n, std::atoi(argv[4]) != 0);
    else if (mode == "--frames")
        drawFrames(*library, n, static_cast<std::int32_t>(std::atoi(argv[4])));
    else
        countHeap(*library, n);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quick") == 0)
            settings = {1, 0, 2, 1};
    int status = 0;
    if (runChildMode(argc, argv, settings, status))
        return status;
    bool header = true;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rows-only") == 0)
            header = false;
        else if (std::strcmp(argv[i], "--quick") != 0)
        {
            std::fprintf(stderr, "usage: %s [--rows-only] [--quick]\n", argv[0]);
            return 2;
        }
    }
    libZESg_arkRegister();
    if (header)
        zeBenchTable::printHeader();
    Ours ours;
#if ZE_BENCH_OSG
    Theirs peer;
    Library* theirs = &peer;
#else
    Library* theirs = nullptr;
#endif
    measureGrids(settings, ours, theirs);
    // The scenes of the rows above are released before the children run.
    ours.scene.reset();
#if ZE_BENCH_OSG
    peer.scene.reset();
#endif
    measureAlone(settings, theirs != nullptr);
    measureHeap(theirs != nullptr);
    measureCachegrind(settings, theirs != nullptr);
    measureFiles(settings, ours, theirs);
    return 0;
}
