#pragma once

#include <cstdint>

namespace Qel::Core {

/// The global clock.
class zeTimer
{
public:
    /// Nanoseconds on a monotonic clock: never decreases, unaffected by changes of the wall-clock
    /// time. Its zero is arbitrary; only differences mean anything.
    static std::int64_t getGlobalTimeAsLong();
};

} // namespace Qel::Core
