#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

class zeTransformSourceParameters;

/// Anything that gives a local transform at a time: transforms driven by animation hold one and
/// take their matrix from it whenever they are updated; animation tracks sample one per bone.
///
/// Times are nanoseconds. Every sampling operation returns true when it produced a value and
/// leaves its outputs unchanged otherwise. `lastKey` is the caller's own key-search cache (start
/// it at 1, one per caller); the forms without it use a cache of the source's own.
/// `params` is passed through to the source and may be null.
class zeTransformSource : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeTransformSource, Core::zeObject)

public:
    /// The transform at `time`; the base calls the form without a cache.
    virtual bool getMatrix(Math::zeMatrix44f& m, long long time, int& lastKey, zeTransformSourceParameters* params);
    virtual bool getMatrix(Math::zeMatrix44f& m, long long time) = 0;
    /// The rotation at `time`; the base takes it from the matrix.
    virtual bool getQuaternion(Math::zeQuaternionf& q, long long time, int& lastKey, zeTransformSourceParameters* params);
    virtual bool getQuaternion(Math::zeQuaternionf& q, long long time);
    /// The rotation and the translation at `time`; the base takes both from the matrix.
    virtual bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time, int& lastKey,
                                             zeTransformSourceParameters* params);
    virtual bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time);
    /// True when transform() can bake a matrix into the source; a source that cannot says false.
    virtual bool isTransformable() const { return false; }
    /// Bakes `m` into the values the source produces; a source that cannot ignores it.
    virtual void transform(const Math::zeMatrix44f& m);
    /// The time of the first and of the last value the source holds (0 in the base).
    virtual long long getFirstFrameTime() { return 0; }
    virtual long long getLastFrameTime() { return 0; }
    /// Returns the source's run-time state (caches of the last sample) to its start.
    virtual void reset();
};

/// An opaque argument that callers may pass through the sampling operations to a source.
class zeTransformSourceParameters : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeTransformSourceParameters, Core::zeObject)
};

} // namespace Qel::Sg
