#pragma once

// The one table that ./run bench prints: every benchmark program adds its rows to it, the
// comparisons with a peer library as ours, theirs and their ratio, the others as ours alone.

#include <optional>
#include <string>
#include <vector>

namespace Qel::Bench {

/// A measured figure: the median of the samples, with their minimum when there were several.
struct zeBenchFigure
{
    double median = 0;
    std::optional<double> min;
};

/// The median and minimum of `samples` (the mean of the two middle ones for an even count).
zeBenchFigure zeSummarise(std::vector<double> samples);

/// One row: what was measured, our figure, the peer's figure when there is one, and notes
/// (counts and anything else that explains the row).
struct zeBenchRow
{
    std::string measure;
    std::string unit;  ///< unit of both figures ("us", "ms", "allocations", ...)
    zeBenchFigure ours;
    std::optional<zeBenchFigure> theirs;
    std::string notes;
};

/// The options every benchmark program takes: --rows-only leaves out the column heads, --quick
/// measures one short round (a check that the program runs, not a measurement).
struct zeBenchOptions
{
    bool rowsOnly = false;
    bool quick = false;
};

/// Reads the options of `argv`; on any other argument prints the usage line and returns nothing.
std::optional<zeBenchOptions> zeParseBenchOptions(int argc, char** argv);

/// Prints the table to standard output, one line per row as soon as it is measured.
class zeBenchTable
{
public:
    /// The column heads; printed once, by the first program that runs.
    static void printHeader();
    /// The row; its ratio is ours / theirs of the medians (below 1: ours is faster or smaller).
    static void printRow(const zeBenchRow& row);
    /// A figure with three significant digits, its minimum in parentheses.
    static std::string formatFigure(const zeBenchFigure& figure);
};

} // namespace Qel::Bench
