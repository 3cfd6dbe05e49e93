#pragma once

#include <cstdint>

namespace Qel::Test {

// A program that links zeAllocationCounter.cpp counts every heap allocation it makes (all of
// operator new) while zeCountAllocations is true; tests and benchmarks read and reset the count.
extern std::int64_t zeAllocationCount;
extern bool zeCountAllocations;

} // namespace Qel::Test
