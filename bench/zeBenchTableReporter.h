#pragma once

// Runs a program's Google Benchmark micro-benchmarks and prints each as a row of the one bench
// table: ours is the real time per iteration, the counters go to the notes.

#include "bench/zeBenchTable.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace Qel::Bench {

class zeBenchTableReporter : public benchmark::BenchmarkReporter
{
public:
    /// `area` prefixes every row's measure ("math: BM_Multiply").
    explicit zeBenchTableReporter(std::string area) : _area(std::move(area)) {}

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    /// The body of every micro-benchmark program's main: Google Benchmark's own options, and
    /// --rows-only to leave out the column heads (./run bench prints them once).
    static int runBenchmarks(int argc, char** argv, const char* area);

private:
    std::string _area;
};

} // namespace Qel::Bench

/// Defines main for a micro-benchmark program whose rows are named after `area`.
#define ZE_BENCH_TABLE_MAIN(area)                                                                       \
    int main(int argc, char** argv) { return Qel::Bench::zeBenchTableReporter::runBenchmarks(argc, argv, area); }
