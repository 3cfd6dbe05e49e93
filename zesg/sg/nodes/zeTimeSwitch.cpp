/*
 * Chooses a child by time. getNode() fixes the start time on its first call, localTime() folds the
 * elapsed time into one period by the play mode, and findEntry() looks the result up in the
 * ascending end times.
 */
#include <zesg/sg/nodes/zeTimeSwitch.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <cmath>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTimeSwitch, zeSpecialDoubleList)
ZE_DEFINE_FIELDS(zeTimeSwitch)

zeNode* zeTimeSwitch::getNode(double seconds)
{
    if (_startTime < 0.0)
        _startTime = seconds;
    // A time list shorter than the child list only ever selects the children it has times for.
    const std::int32_t count = _timeList != nullptr ? std::min(getChildCount(), _timeList->getCount()) : 0;
    if (count == 0)
        return nullptr;
    const double period = _timeList->get(count - 1);
    // Written as a negation so that a NaN period is refused too.
    if (!(period > 0.0))
        return nullptr;
    const double elapsed = std::max(seconds - _startTime, 0.0);
    const std::int32_t index = findEntry(localTime(elapsed, period), count);
    return index < count ? getChild(index) : nullptr;
}

// Whole cycles are counted in floating point: a tiny period over a long time cannot overflow.
double zeTimeSwitch::localTime(double elapsed, double period) const
{
    const double cycles = elapsed / period;
    const double whole = std::floor(cycles);
    const double within = (cycles - whole) * period;
    switch (_playMode)
    {
    case CLAMP:
        return whole > 0.0 ? period : elapsed;
    case BOUNCE:
        // Odd cycles run backwards. With a period of 4 and 5 seconds elapsed, whole is 1 and
        // within is 1, so BOUNCE gives 3, where CLAMP gives 4 and REPEAT 1.
        return std::fmod(whole, 2.0) == 0.0 ? within : period - within;
    default:
        return within;
    }
}

std::int32_t zeTimeSwitch::findEntry(double time, std::int32_t count) const
{
    const double* times = _timeList->getArray();
    // A time equal to an end time still selects that child: with end times 1 and 3, time 1 gives
    // entry 0 and 1.5 gives entry 1.
    return static_cast<std::int32_t>(std::lower_bound(times, times + count, time) - times);
}

std::int32_t zeTimeSwitch::appendChild(zeNode* child, double endTime)
{
    if (_timeList == nullptr)
        return -1;
    const double* times = _timeList->getArray();
    const std::int32_t count = _timeList->getCount();
    const auto index = static_cast<std::int32_t>(std::upper_bound(times, times + count, endTime) - times);
    // The child goes in before its time, so a refusal leaves the time list as it was.
    if (index > getChildCount() || !insertChild(index, child))
        return -1;
    _timeList->insert(index, endTime);
    return getChildCount();
}

} // namespace Qel::Sg
