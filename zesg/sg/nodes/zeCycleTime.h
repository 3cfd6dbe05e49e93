#pragma once

namespace Qel::Sg {

/// The number of whole periods in `time` (its low 32 bits), with what is left of `time` after
/// them in `remainder`. A zero period yields 0 with a remainder of 0, as the call
/// getCycleTime(0, 0, &r) does on the cache's first pair.
///
/// The last (time, period) pair and its results are kept in a process-wide cache, so a repeated
/// call divides nothing. Meant for one thread.
unsigned int getCycleTime(unsigned long long time, unsigned long long period, unsigned long long* remainder);

} // namespace Qel::Sg
