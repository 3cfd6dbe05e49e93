/*
 * Starts other programs through the shell and turns what they leave behind into values. The
 * valgrind check needs only the success of zeRunCommand, while the cachegrind run also needs the
 * log file, which findCount searches for three totals. Failure travels as an empty optional, or as
 * an empty string for the program's own path.
 */
#include "bench/zeBenchProcess.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Qel::Bench {

namespace {

// The first number after `label` in cachegrind's summary, its thousands separators dropped.
std::optional<double> findCount(const std::string& log, const std::string& label)
{
    const std::size_t at = log.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    std::string digits;
    // Ends at the first character after the number that is neither digit nor comma, so "12,345 (
    // 10,000 rd" gives 12345, the total without its parts. A line with no digit ends at its
    // newline, so a number from the next line is not taken.
    for (std::size_t i = at + label.size(); i < log.size() && log[i] != '\n'; ++i)
    {
        if (log[i] >= '0' && log[i] <= '9')
            digits += log[i];
        else if (log[i] != ',' && !digits.empty())
            break;
    }
    if (digits.empty())
        return std::nullopt;
    return std::strtod(digits.c_str(), nullptr);
}

} // namespace

std::string zeGetOwnPath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::optional<std::string> zeRunCommand(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer;
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    // pclose waits for the command and returns its wait status, so a non-zero exit drops the
    // output already read.
    return pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

bool zeHasCachegrind()
{
    return zeRunCommand("valgrind --version >/dev/null 2>&1").has_value();
}

std::optional<zeCacheCounts> zeRunCachegrind(const std::string& arguments)
{
    // The process id keeps the logs of benchmark programs running at the same time apart.
    const std::string log =
        (std::filesystem::temp_directory_path() / ("ze_bench_cachegrind-" + std::to_string(getpid()) + ".log")).string();
    const std::string command = "valgrind --tool=cachegrind --cache-sim=yes --I1=32768,8,64 --D1=32768,8,64 "
                                "--LL=33554432,16,64 --cachegrind-out-file=/dev/null --log-file=" +
                                log + " " + arguments + " >/dev/null";
    const bool ran = zeRunCommand(command).has_value();
    std::stringstream text;
    // The temporary stream closes at the end of this statement, before the log is removed, which
    // happens even when the run failed.
    text << std::ifstream(log).rdbuf();
    std::filesystem::remove(log);
    const std::optional<double> instructions = findCount(text.str(), "I   refs:");
    const std::optional<double> dataMisses = findCount(text.str(), "D1  misses:");
    const std::optional<double> lastLevel = findCount(text.str(), "LLd misses:");
    if (!ran || !instructions || !dataMisses || !lastLevel)
        return std::nullopt;
    return zeCacheCounts{*instructions, *dataMisses, *lastLevel};
}

} // namespace Qel::Bench
