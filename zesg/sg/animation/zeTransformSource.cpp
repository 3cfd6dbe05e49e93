/*
 * Provides the fallback sampling forms, so that a source need only implement getMatrix without a
 * cache. Each rotation form samples a whole matrix through the getMatrix form that takes the same
 * arguments, then extracts what it needs. Those calls are virtual, so a source's own override is
 * used. A failed sample returns before the outputs are written.
 */
#include <zesg/sg/animation/zeTransformSource.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransformSource)
ZE_DEFINE_OBJECT(zeTransformSourceParameters)

bool zeTransformSource::getMatrix(Math::zeMatrix44f& m, long long time, int&, zeTransformSourceParameters*)
{
    // Neither the caller's key cache nor params is consulted here; a source that needs them
    // overrides this form.
    return getMatrix(m, time);
}

bool zeTransformSource::getQuaternion(Math::zeQuaternionf& q, long long time, int& lastKey,
                                      zeTransformSourceParameters* params)
{
    Math::zeMatrix44f m;
    if (!getMatrix(m, time, lastKey, params))
        return false;
    q.setMatrix(m);
    return true;
}

bool zeTransformSource::getQuaternion(Math::zeQuaternionf& q, long long time)
{
    Math::zeMatrix44f m;
    if (!getMatrix(m, time))
        return false;
    q.setMatrix(m);
    return true;
}

bool zeTransformSource::getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time,
                                                    int& lastKey, zeTransformSourceParameters* params)
{
    Math::zeMatrix44f m;
    if (!getMatrix(m, time, lastKey, params))
        return false;
    q.setMatrix(m);
    t = m.getTranslation();
    return true;
}

bool zeTransformSource::getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time)
{
    Math::zeMatrix44f m;
    if (!getMatrix(m, time))
        return false;
    q.setMatrix(m);
    t = m.getTranslation();
    return true;
}

void zeTransformSource::transform(const Math::zeMatrix44f&) {}

void zeTransformSource::reset() {}

} // namespace Qel::Sg
