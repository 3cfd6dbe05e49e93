#include <zesg/sg/nodes/zeCycleTime.h>

namespace Qel::Sg {

namespace {

struct zeCycleTimeCache
{
    std::uint64_t time = 0;
    std::uint64_t period = 0;
    std::uint64_t cycle = 0;
    std::uint64_t remainder = 0;
};

zeCycleTimeCache cache;

} // namespace

std::uint32_t getCycleTime(std::uint64_t time, std::uint64_t period, std::uint64_t* remainder)
{
    if (time != cache.time || period != cache.period)
    {
        cache.time = time;
        cache.period = period;
        cache.cycle = time / period;
        cache.remainder = time - cache.cycle * period;
    }
    *remainder = cache.remainder;
    return static_cast<std::uint32_t>(cache.cycle);
}

} // namespace Qel::Sg
