/*
 * Holds the four values of a blend ramp; configure stores them as given, without checking the
 * ratios' range or the sign of the duration.
 */
#include <zesg/sg/animation/zeAnimationTransitionParams.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationTransitionParams)
ZE_DEFINE_FIELDS(zeAnimationTransitionParams)

void zeAnimationTransitionParams::configure(float startRatio, float endRatio, long long duration,
                                            long long targetStartTime)
{
    _startRatio = startRatio;
    _endRatio = endRatio;
    _duration = duration;
    _targetStartTime = targetStartTime;
}

} // namespace Qel::Sg
