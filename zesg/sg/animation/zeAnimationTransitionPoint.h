#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/animation/zeAnimationTransitionParams.h>

#include <cstdint>

namespace Qel::Sg {

/// A time on the timeline of the animation a transition leaves at which the transition may
/// start, with the ramp it then takes.
class zeAnimationTransitionPoint : public Core::zeObject
{
    ZE_OBJECT(zeAnimationTransitionPoint, Core::zeObject)

public:
    /// Sets the time and takes a reference on `params`.
    void configure(long long time, zeAnimationTransitionParams* params);
    /// Sets the time and a ramp of its own (new params in this point's memory pool).
    void configure(long long time, float startRatio, float endRatio, long long duration, long long targetStartTime);

    long long getTransitionTime() const { return _transitionTime; }
    void setTransitionTime(long long time) { _transitionTime = time; }
    zeAnimationTransitionParams* getTransitionParams() const { return _transitionParams.get(); }
    void setTransitionParams(zeAnimationTransitionParams* params) { _transitionParams = params; }

#define zeAnimationTransitionPoint_FIELDS(FIELD)                                                        \
    FIELD(std::int64_t, transitionTime)                                                                 \
    FIELD(zeSmartPointer<zeAnimationTransitionParams>, transitionParams)
    ZE_FIELDS(zeAnimationTransitionPoint)
};

class zeAnimationTransitionPointList : public Core::zeTObjectList<zeAnimationTransitionPoint, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationTransitionPointList, Core::zeObjectList)
};

} // namespace Qel::Sg
