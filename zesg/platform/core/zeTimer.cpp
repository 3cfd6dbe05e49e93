/*
 * Converts the steady clock's reading to nanoseconds, so results don't depend on its tick period.
 */
#include <zesg/platform/core/zeTimer.h>

#include <chrono>

namespace Qel::Core {

std::int64_t zeTimer::getGlobalTimeAsLong()
{
    auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
}

} // namespace Qel::Core
