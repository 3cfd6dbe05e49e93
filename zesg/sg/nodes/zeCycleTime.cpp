#include <zesg/sg/nodes/zeCycleTime.h>

namespace Qel::Sg {

namespace {

struct zeCycleTimeCache
{
    unsigned long long time = 0;
    unsigned long long period = 0;
    unsigned long long cycle = 0;
    unsigned long long remainder = 0;
};

zeCycleTimeCache cache;

} // namespace

unsigned int getCycleTime(unsigned long long time, unsigned long long period, unsigned long long* remainder)
{
    if (time != cache.time || period != cache.period)
    {
        cache.time = time;
        cache.period = period;
        // A zero period gives what the first cached pair (0, 0) gives, whatever came before.
        cache.cycle = period != 0 ? time / period : 0;
        cache.remainder = period != 0 ? time - cache.cycle * period : 0;
    }
    *remainder = cache.remainder;
    return static_cast<unsigned int>(cache.cycle);
}

} // namespace Qel::Sg
