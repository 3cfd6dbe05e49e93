#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/frame/zeSgDefs.h>

#include <cstdint>

namespace Qel::Sg {

/// Anything that gives a local transform at a time: transforms driven by animation hold one and
/// take their matrix from it whenever they are updated.
class zeTransformSource : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeTransformSource, Core::zeObject)

public:
    /// Writes the transform at `time` (nanoseconds) into `m`; false when no value was produced.
    virtual bool getMatrix(Math::zeMatrix44f& m, std::int64_t time) = 0;
    /// True when transform() can bake a matrix into the source; a source that cannot says false.
    virtual bool isTransformable() const { return false; }
    /// Bakes `m` into the values the source produces; a source that cannot ignores it.
    virtual void transform(const Math::zeMatrix44f& m);
    /// Returns the source's run-time state (caches of the last sample) to its start.
    virtual void reset();
};

} // namespace Qel::Sg
