#pragma once

#include <cstdint>

namespace Qel::Test {

// A program that links zeAllocationCounter.cpp counts every heap allocation it makes (all of
// operator new) while zeCountAllocations is true; tests and benchmarks read and reset the count.
extern std::int64_t zeAllocationCount;
extern bool zeCountAllocations;
/// The blocks of operator new not yet deleted, and their usable bytes (counted always): the heap
/// a structure holds is the change of both across building it.
extern std::int64_t zeLiveBlockCount;
extern std::int64_t zeLiveByteCount;

} // namespace Qel::Test
