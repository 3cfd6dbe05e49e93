#include <zesg/platform/math/zeSphere.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeRay.h>

#include <algorithm>
#include <cmath>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeSphere)
ZE_DEFINE_FIELDS(zeSphere)

namespace {

// The largest factor by which m's upper 3x3 lengthens a vector (its largest singular value): the
// square root of the largest eigenvalue of the symmetric A = M Mᵀ, in closed form, in double.
double largestStretch(const zeMatrix44f& m)
{
    const double r[3][3] = {{m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]}, {m.m[8], m.m[9], m.m[10]}};
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2];
    const double offDiagonal = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double q = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
    const double spread = (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) +
                          (a[2][2] - q) * (a[2][2] - q) + 2.0 * offDiagonal;
    const double p = std::sqrt(spread / 6.0);
    if (p == 0.0)
        return std::sqrt(std::max(q, 0.0));
    // The eigenvalues are q + 2p cos(phi + 2k pi / 3), phi from the determinant of (A − qI) / p.
    const double b00 = (a[0][0] - q) / p, b11 = (a[1][1] - q) / p, b22 = (a[2][2] - q) / p;
    const double b01 = a[0][1] / p, b02 = a[0][2] / p, b12 = a[1][2] / p;
    const double half = 0.5 * (b00 * (b11 * b22 - b12 * b12) - b01 * (b01 * b22 - b12 * b02) +
                               b02 * (b01 * b12 - b11 * b02));
    const double phi = std::acos(std::clamp(half, -1.0, 1.0)) / 3.0;
    return std::sqrt(std::max(q + 2.0 * p * std::cos(phi), 0.0));
}

} // namespace

void zeSphere::extendBy(const zeVolume& volume)
{
    zeVec3f center;
    float radius;
    volume.getBoundingSphere(center, radius);
    if (radius >= 0.0f)
        merge(center, radius);
}

void zeSphere::merge(const zeVec3f& center, float radius)
{
    if (isEmpty())
    {
        set(center, radius);
        return;
    }
    const zeVec3f offset = center - _center;
    const float d = offset.length();
    if (d + radius <= _radius)
        return;
    if (d + _radius <= radius)
    {
        set(center, radius);
        return;
    }
    // The new sphere spans from the far side of this one to the far side of the other.
    const float grown = 0.5f * (d + _radius + radius);
    _center += ((grown - _radius) / d) * offset;
    _radius = grown;
}

void zeSphere::transform(const zeMatrix44f& m)
{
    if (isEmpty())
        return;
    _center.transformPoint(m);
    _radius = static_cast<float>(_radius * largestStretch(m));
}

bool zeSphere::intersect(const zeRay& ray, float& distance) const
{
    const zeVec3f& d = ray.getDirection();
    if (isEmpty() || d == zeVec3f())
        return false;
    const zeVec3f offset = ray.getOrigin() - _center;
    const float outside = offset.length2() - _radius * _radius;
    if (outside <= 0.0f)
    {
        distance = 0.0f;
        return true;
    }
    // With a unit direction the entry point solves t² + 2bt + outside = 0.
    const float b = offset.dot(d);
    const float discriminant = b * b - outside;
    if (b > 0.0f || discriminant < 0.0f)
        return false;
    const float t = -b - std::sqrt(discriminant);
    if (t > ray.getLength())
        return false;
    distance = t;
    return true;
}

void zeSphere::getBoundingBox(zeVec3f& min, zeVec3f& max) const
{
    if (isEmpty())
    {
        min = zeVec3f(zeAABox::kEmptyExtent, zeAABox::kEmptyExtent, zeAABox::kEmptyExtent);
        max = -min;
        return;
    }
    const zeVec3f r(_radius, _radius, _radius);
    min = _center - r;
    max = _center + r;
}

bool zeSphere::intersectBox(const zeAABox& box) const
{
    return box.intersectSphere(*this);
}

bool zeSphere::intersectSphere(const zeSphere& sphere) const
{
    if (isEmpty() || sphere.isEmpty())
        return false;
    const float reach = _radius + sphere._radius;
    return (sphere._center - _center).length2() <= reach * reach;
}

} // namespace Qel::Math
