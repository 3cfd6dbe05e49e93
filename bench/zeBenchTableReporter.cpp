/*
 * Feeds Google Benchmark results into the shared table. runBenchmarks lets the library take its
 * own options, handles what remains, prints the header if wanted and then hands a reporter to the
 * library, which calls ReportRuns with finished runs to be printed as rows.
 */
#include "bench/zeBenchTableReporter.h"

#include <cstdio>
#include <cstring>

namespace Qel::Bench {

namespace {

std::string formatCounter(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

} // namespace

bool zeBenchTableReporter::ReportContext(const Context&)
{
    // Returning false here would keep the benchmarks from running.
    return true;
}

void zeBenchTableReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
    {
        // A failed run keeps the default figure, so its row shows 0 with the unit "-" and the
        // reason in the notes.
        zeBenchRow row;
        row.measure.append(_area).append(": ").append(run.benchmark_name());
        row.unit = run.error_occurred ? "-" : benchmark::GetTimeUnitString(run.time_unit);
        if (run.error_occurred)
            row.notes.append("failed: ").append(run.error_message);
        else
        {
            row.ours.median = run.GetAdjustedRealTime();
            row.notes.append(std::to_string(run.iterations)).append(" iterations (mean)");
            for (const auto& [name, counter] : run.counters)
                row.notes.append(", ").append(name).append(" ").append(formatCounter(counter.value));
        }
        zeBenchTable::printRow(row);
    }
}

int zeBenchTableReporter::runBenchmarks(int argc, char** argv, const char* area)
{
    // Initialize removes the options it recognises from argv and lowers argc, so the loop below
    // sees only the others.
    benchmark::Initialize(&argc, argv);
    bool header = true;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rows-only") != 0)
        {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
            return 2;
        }
        header = false;
    }
    if (header)
        zeBenchTable::printHeader();
    zeBenchTableReporter reporter(area);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace Qel::Bench
