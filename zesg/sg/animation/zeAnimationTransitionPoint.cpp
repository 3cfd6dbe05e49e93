/*
 * Ties a time to a blend ramp, which is either shared with the caller or built here, depending on
 * the configure overload.
 */
#include <zesg/sg/animation/zeAnimationTransitionPoint.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationTransitionPoint, zeAnimationTransitionParams)
ZE_DEFINE_FIELDS(zeAnimationTransitionPoint)
ZE_DEFINE_OBJECT(zeAnimationTransitionPointList, zeAnimationTransitionPoint)

void zeAnimationTransitionPoint::configure(long long time, zeAnimationTransitionParams* params)
{
    _transitionTime = time;
    _transitionParams = params;
}

void zeAnimationTransitionPoint::configure(long long time, float startRatio, float endRatio, long long duration,
                                           long long targetStartTime)
{
    _transitionTime = time;
    // New params replace the held ones instead of being written into them, because the held object
    // may be shared with other points.
    _transitionParams.adopt(zeAnimationTransitionParams::_instantiateFromPool(getMemoryPool()));
    _transitionParams->configure(startRatio, endRatio, duration, targetStartTime);
}

} // namespace Qel::Sg
