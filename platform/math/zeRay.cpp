/*
 * Transforms a ray in place, scaling a bounded length by the stretch that normalizing the
 * direction removes.
 */
#include "platform/math/zeRay.h"

#include "platform/math/zeMatrix44f.h"

namespace Qel::Math {

zeRay& zeRay::transform(const zeMatrix44f& m)
{
    _origin.transformPoint(m);
    _direction.transformVector(m);
    const float scale = _direction.normalize();
    // kUnbounded is a marker; scaling it would turn it into an ordinary length.
    if (_length != kUnbounded)
        _length *= scale;
    return *this;
}

} // namespace Qel::Math
