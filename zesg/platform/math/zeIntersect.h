#pragma once

#include <zesg/platform/math/zeRay.h>
#include <zesg/platform/math/zeVec3f.h>

#include <cmath>

namespace Qel::Math::zeIntersect {

/// What intersectRay returns for a miss.
inline constexpr float kMiss = -1.0f;

/// Barycentric slack that keeps a ray through an edge shared by two triangles from slipping
/// between them through rounding; such a ray meets both.
inline constexpr float kEdgeTolerance = 1e-6f;

/// Below this sine of the angle between a ray and a triangle's plane the ray counts as parallel.
inline constexpr float kParallelSine = 1e-6f;

/// Whether a test selecting `sides` accepts a front (or else a back) face.
inline bool acceptsSide(zeRay::ISET_SIDES sides, bool front)
{
    if (sides == zeRay::ISET_BOTH)
        return true;
    return sides == zeRay::ISET_BACK ? !front : front;
}

/// Intersects a ray with the triangle (v0, v1, v2).
///
/// Returns the distance along the ray to the hit, in [0, ray length], or kMiss (negative) when
/// the ray passes outside the triangle (its edges and corners count as inside), runs parallel to
/// its plane, meets it behind the origin or beyond the length, when the triangle is degenerate,
/// or when the face met is not one that `sides` accepts; any value other than ISET_BACK and
/// ISET_BOTH selects front faces. The front face is the one from which v0, v1, v2 appear
/// counter-clockwise. On a hit `point` receives the hit point and `normal` the unit normal of the
/// front face, (v1 − v0) × (v2 − v0) normalised, whichever face was met, so that a caller can
/// tell the two apart; on a miss both are left as they were.
inline float intersectRay(const zeRay& ray, const zeVec3f& v0, const zeVec3f& v1, const zeVec3f& v2,
                          zeVec3f& point, zeVec3f& normal,
                          zeRay::ISET_SIDES sides = zeRay::ISET_FRONT)
{
    // Möller–Trumbore with the division left to the end: the barycentric coordinates and the
    // distance are compared in units of det, so that most misses cost one cross product and a
    // few dot products. det is positive when the ray meets the front face.
    const zeVec3f& d = ray.getDirection();
    const zeVec3f e1 = v1 - v0;
    const zeVec3f e2 = v2 - v0;
    const zeVec3f p = d.cross(e2);
    const float det = p.dot(e1);
    if (!acceptsSide(sides, det > 0.0f))
        return kMiss;
    const float sign = det < 0.0f ? -1.0f : 1.0f;
    const float size = sign * det;
    const float low = -kEdgeTolerance * size;
    const float high = (1.0f + kEdgeTolerance) * size;
    const zeVec3f s = ray.getOrigin() - v0;
    const float u = sign * s.dot(p);
    if (!(u >= low && u <= high))
        return kMiss;
    const zeVec3f q = s.cross(e1);
    const float v = sign * d.dot(q);
    if (!(v >= low && u + v <= high))
        return kMiss;
    const float t = sign * e2.dot(q);
    if (!(t >= 0.0f && t <= ray.getLength() * size))
        return kMiss;
    const zeVec3f n = e1.cross(e2);
    const float n2 = n.length2();
    if (det * det <= kParallelSine * kParallelSine * n2)
        return kMiss;
    const float inverse = 1.0f / size;
    point = v0 + (u * inverse) * e1 + (v * inverse) * e2;
    normal = n * (1.0f / std::sqrt(n2));
    return t * inverse;
}

} // namespace Qel::Math::zeIntersect
