/*
 * Holds the out-of-line vector geometry and the reflection definitions of the vector lists.
 */
#include <zesg/platform/math/zeVec3f.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <cmath>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeVec3fList)
ZE_DEFINE_OBJECT(zeVec3fListList, zeVec3fList)

float zeVec3f::angle(const zeVec3f& v) const
{
    // Cross length and dot carry the same factor |a||b|, so neither vector needs unit length.
    return std::atan2(cross(v).length(), dot(v));
}

zeVec3f& zeVec3f::bezierInterpolate(float f, const zeVec3f& p0, const zeVec3f& c0,
                                    const zeVec3f& c1, const zeVec3f& p1)
{
    // The weights sum to 1: f = 0.5 gives 1/8, 3/8, 3/8, 1/8.
    const float g = 1.0f - f;
    *this = (g * g * g) * p0 + (3.0f * g * g * f) * c0 + (3.0f * g * f * f) * c1 + (f * f * f) * p1;
    return *this;
}

zeVec3f& zeVec3f::makeNormal(const zeVec3f& p0, const zeVec3f& p1, const zeVec3f& p2)
{
    *this = (p1 - p0).cross(p2 - p0);
    normalize();
    return *this;
}

} // namespace Qel::Math
