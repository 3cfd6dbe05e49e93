#pragma once

// Measurements made in processes of their own: a library's frames alone in a fresh process (its
// heap laid out by nothing else), and the instruction and cache counts of valgrind's cachegrind,
// which do not move with the machine's load.

#include <cstdint>
#include <optional>
#include <string>

namespace Qel::Bench {

/// The path of the running program, for starting it again with other options.
std::string zeGetOwnPath();

/// Runs `command` through the shell and returns what it printed on standard output; nothing when
/// it could not be started or did not exit with 0.
std::optional<std::string> zeRunCommand(const std::string& command);

/// What cachegrind counted over a whole run.
struct zeCacheCounts
{
    double instructions = 0;
    double dataMisses = 0;      ///< first-level data misses, reads and writes
    double lastLevelMisses = 0; ///< last-level data misses, reads and writes
};

/// True when valgrind can be started.
bool zeHasCachegrind();

/// Runs `arguments` (a command line) under cachegrind with a fixed cache model (32 KiB 8-way
/// first-level caches, a 32 MiB 16-way last level, 64-byte lines), so that counts agree between
/// machines; nothing when the run failed.
std::optional<zeCacheCounts> zeRunCachegrind(const std::string& arguments);

} // namespace Qel::Bench
