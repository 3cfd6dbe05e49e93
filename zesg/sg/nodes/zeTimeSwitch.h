#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/animation/zeSpecialDoubleList.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A group that shows one child at a time, chosen by time: child i is shown while the local time
/// of the cycle is at most the end time i of `_timeList` (seconds, ascending, one per child; the
/// last one is the period). The cycle starts at the first selection after creation or
/// resetTime(); past the period it repeats, stays on the last child, or runs back and forth.
class zeTimeSwitch : public zeGroup
{
    ZE_OBJECT(zeTimeSwitch, zeGroup)

public:
    ZE_ENUM(PLAY_MODE, REPEAT = 0, CLAMP = 1, BOUNCE = 2)

    /// The child to show at `seconds`, or null without children or without a positive period.
    /// The first call after creation or resetTime() starts the cycle at `seconds`.
    zeNode* getNode(double seconds);
    /// Inserts `child` among the children at the place of `endTime` in the ascending time list
    /// (after equal times). Returns the new child count, or -1 when the group refused the child
    /// or there is no time list (the time list is then unchanged).
    std::int32_t appendChild(zeNode* child, double endTime);
    /// The child count; the child list must exist.
    std::int32_t getCount() const { return getChildCount(); }
    /// The end time (seconds) of child `index`, which must be below the length of the time list.
    double getTime(std::int32_t index) const { return _timeList->get(index); }
    zeSpecialDoubleList* getTimeList() const { return _timeList.get(); }
    PLAY_MODE getPlayMode() const { return _playMode; }
    void setPlayMode(PLAY_MODE mode) { _playMode = mode; }
    /// The next selection starts a new cycle.
    void resetTime() { _startTime = -1.0; }

    bool isChildrenOrdered() const override { return true; }

#define zeTimeSwitch_FIELDS(FIELD)                                                                      \
    FIELD(zeSmartPointer<zeSpecialDoubleList>, timeList, .construct())                                 \
    FIELD(double, startTime, .def(-1.0))                                                                \
    FIELD(PLAY_MODE, playMode, .def(REPEAT))
    ZE_FIELDS(zeTimeSwitch)

private:
    /// The time within the cycle, by the play mode, `elapsed` seconds after its start.
    double localTime(double elapsed, double period) const;
    /// The first of the first `count` time entries not less than `time`; `count` when none.
    std::int32_t findEntry(double time, std::int32_t count) const;
};

} // namespace Qel::Sg
