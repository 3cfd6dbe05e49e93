/*
 * Turns samples into figures and figures into aligned text rows on standard output. zeSummarise
 * reduces the samples, printRow formats our figure and the optional peer's through formatFigure,
 * and the ratio takes the same number format. The table functions keep no state, so the caller
 * decides when the header goes out.
 */
#include "bench/zeBenchTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Qel::Bench {

namespace {

std::string formatNumber(double value)
{
    // About three significant digits, never an exponent for the sizes a row holds.
    const double size = value < 0 ? -value : value;
    const bool whole = value == static_cast<double>(static_cast<long long>(value));
    // Picks the decimals by size: 123.4 prints as 123, 12.34 as 12.3, 1.234 as 1.23 and 0.01234 as
    // 0.0123, while a whole value such as 7 prints without decimals.
    const char* format = size >= 100 || whole ? "%.0f" : size >= 10 ? "%.1f" : size >= 1 || size == 0 ? "%.2f" : "%.3g";
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::optional<zeBenchOptions> zeParseBenchOptions(int argc, char** argv)
{
    zeBenchOptions options;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rows-only") == 0)
            options.rowsOnly = true;
        else if (std::strcmp(argv[i], "--quick") == 0)
            options.quick = true;
        else
        {
            std::fprintf(stderr, "usage: %s [--rows-only] [--quick]\n", argv[0]);
            return std::nullopt;
        }
    }
    return options;
}

zeBenchFigure zeSummarise(std::vector<double> samples)
{
    zeBenchFigure figure;
    if (samples.empty())
        return figure;
    std::sort(samples.begin(), samples.end());
    // For {4, 1, 3, 2} this is index 2 of the sorted samples, so the median is (2 + 3) / 2 = 2.5
    // and the minimum 1.
    const std::size_t middle = samples.size() / 2;
    figure.median = samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    figure.min = samples.front();
    return figure;
}

void zeBenchTable::printHeader()
{
    std::printf("| %-44s | %-11s | %-22s | %-22s | %-11s | %s\n", "measure", "unit", "ours",
                "theirs", "ours/theirs", "notes");
    // Each dash run is two longer than its column's width, to cover the spaces around the cell.
    std::printf("|%s|%s|%s|%s|%s|%s\n", std::string(46, '-').c_str(), std::string(13, '-').c_str(),
                std::string(24, '-').c_str(), std::string(24, '-').c_str(), std::string(13, '-').c_str(), "---");
}

std::string zeBenchTable::formatFigure(const zeBenchFigure& figure)
{
    std::string text = formatNumber(figure.median);
    if (figure.min)
        text += " (" + formatNumber(*figure.min) + ")";
    return text;
}

void zeBenchTable::printRow(const zeBenchRow& row)
{
    std::string theirs = "-";
    std::string ratio = "-";
    if (row.theirs)
    {
        theirs = formatFigure(*row.theirs);
        // A peer median of 0 leaves the ratio as "-" instead of dividing by it.
        if (row.theirs->median > 0)
            ratio = formatNumber(row.ours.median / row.theirs->median);
    }
    std::printf("| %-44s | %-11s | %-22s | %-22s | %-11s | %s\n", row.measure.c_str(), row.unit.c_str(),
                formatFigure(row.ours).c_str(), theirs.c_str(), ratio.c_str(), row.notes.c_str());
    std::fflush(stdout);
}

} // namespace Qel::Bench
