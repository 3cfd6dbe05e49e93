#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

#include <cstdint>

namespace Qel::Sg {

/// The blend ramp of a transition: the entered state's weight goes from `_startRatio` to
/// `_endRatio` over `_duration` ns, and its animation starts at `_targetStartTime`.
class zeAnimationTransitionParams : public Core::zeObject
{
    ZE_OBJECT(zeAnimationTransitionParams, Core::zeObject)

public:
    /// Sets all four values.
    void configure(float startRatio, float endRatio, long long duration, long long targetStartTime);

    float getStartRatio() const { return _startRatio; }
    float getEndRatio() const { return _endRatio; }
    long long getDuration() const { return _duration; }
    long long getTargetStartTime() const { return _targetStartTime; }
    void setStartRatio(float ratio) { _startRatio = ratio; }
    void setEndRatio(float ratio) { _endRatio = ratio; }
    void setDuration(long long duration) { _duration = duration; }
    void setTargetStartTime(long long time) { _targetStartTime = time; }

#define zeAnimationTransitionParams_FIELDS(FIELD)                                                       \
    FIELD(float, startRatio)                                                                            \
    FIELD(float, endRatio)                                                                              \
    FIELD(std::int64_t, duration)                                                                       \
    FIELD(std::int64_t, targetStartTime)
    ZE_FIELDS(zeAnimationTransitionParams)
};

} // namespace Qel::Sg
