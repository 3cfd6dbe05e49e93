/*
 * Defines the reflection of rays and ray lists, and moves a ray between spaces.
 */
#include <zesg/platform/math/zeRay.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeMatrix44f.h>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeRay)
ZE_DEFINE_FIELDS(zeRay)
ZE_DEFINE_OBJECT(zeRayList, zeRay)

zeRay& zeRay::transform(const zeMatrix44f& m)
{
    _origin.transformPoint(m);
    _direction.transformVector(m);
    const float scale = _direction.normalize();
    // Scaling the kUnbounded sentinel would turn it into infinity or into a finite end.
    if (_length != kUnbounded)
        _length *= scale;
    return *this;
}

} // namespace Qel::Math
