/*
 * Passes each sampling request for one track on to the animation source, adding the stored track
 * number. The null test comes first in each method, so without a source the outputs stay
 * untouched. The track number is handed over unchecked, its default of -1 included.
 */
#include <zesg/sg/animation/zeEnbayaTransformSource.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeEnbayaTransformSource, zeEnbayaAnimationSource)
ZE_DEFINE_FIELDS(zeEnbayaTransformSource)

bool zeEnbayaTransformSource::getMatrix(Math::zeMatrix44f& m, long long time)
{
    return _enbayaAnimationSource && _enbayaAnimationSource->getMatrix(m, time, _trackId);
}

bool zeEnbayaTransformSource::getQuaternion(Math::zeQuaternionf& q, long long time)
{
    return _enbayaAnimationSource && _enbayaAnimationSource->getQuaternion(q, time, _trackId);
}

bool zeEnbayaTransformSource::getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time)
{
    return _enbayaAnimationSource && _enbayaAnimationSource->getQuaternionAndTranslation(q, t, time, _trackId);
}

long long zeEnbayaTransformSource::getLastFrameTime()
{
    return _enbayaAnimationSource ? _enbayaAnimationSource->getLastFrameTime() : 0;
}

} // namespace Qel::Sg
