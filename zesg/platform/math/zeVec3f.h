#pragma once

#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/core/zeTObjectList.h>

#include <cmath>

namespace Qel::Math {

class zeMatrix44f;

/// A three-component single-precision vector: positions, directions, normals, Euler angles.
class zeVec3f
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr zeVec3f() = default;
    constexpr zeVec3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    /// Component i (0 = x, 1 = y, 2 = z).
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float dot(const zeVec3f& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr zeVec3f cross(const zeVec3f& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr float length2() const { return dot(*this); }
    float length() const { return std::sqrt(length2()); }

    /// Scales the vector to unit length and returns its former length; a zero vector stays zero.
    float normalize()
    {
        const float len = length();
        if (len > 0.0f)
            *this *= 1.0f / len;
        return len;
    }

    /// The angle to `v` in radians, in [0, pi]; 0 when either vector is zero. Accurate also for
    /// nearly parallel vectors, where an arc cosine of the dot product loses its precision.
    float angle(const zeVec3f& v) const;

    /// Stores a + f × (b − a).
    zeVec3f& lerp(float f, const zeVec3f& a, const zeVec3f& b)
    {
        x = a.x + f * (b.x - a.x);
        y = a.y + f * (b.y - a.y);
        z = a.z + f * (b.z - a.z);
        return *this;
    }

    /// Stores the point at f of the cubic Bézier curve from p0 to p1 with control points c0, c1.
    zeVec3f& bezierInterpolate(float f, const zeVec3f& p0, const zeVec3f& c0, const zeVec3f& c1,
                               const zeVec3f& p1);

    /// Stores the unit normal of the triangle (p0, p1, p2): (p1 − p0) × (p2 − p0) normalised, so a
    /// triangle seen counter-clockwise faces the viewer. A degenerate triangle gives zero.
    zeVec3f& makeNormal(const zeVec3f& p0, const zeVec3f& p1, const zeVec3f& p2);

    /// Replaces the vector by (x, y, z, 1) × m: a point, translation included. The two transforms
    /// are inline in zeMatrix44f.h.
    zeVec3f& transformPoint(const zeMatrix44f& m);
    /// Replaces the vector by (x, y, z, 0) × m: a direction, translation ignored.
    zeVec3f& transformVector(const zeMatrix44f& m);

    constexpr zeVec3f operator+(const zeVec3f& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr zeVec3f operator-(const zeVec3f& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr zeVec3f operator-() const { return {-x, -y, -z}; }
    constexpr zeVec3f operator*(float s) const { return {x * s, y * s, z * s}; }
    friend constexpr zeVec3f operator*(float s, const zeVec3f& v) { return v * s; }
    zeVec3f& operator+=(const zeVec3f& v) { return *this = *this + v; }
    zeVec3f& operator-=(const zeVec3f& v) { return *this = *this - v; }
    zeVec3f& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const zeVec3f&) const = default;
};

/// Positions, normals, keys: a packed array of zeVec3f.
class zeVec3fList : public Core::zeTDataList<zeVec3f>
{
    ZE_OBJECT(zeVec3fList, Core::zeDataList)
};

/// A counted list of vector lists (one displacement list per morph target, for example).
class zeVec3fListList : public Core::zeTObjectList<zeVec3fList, Core::zeObjectList>
{
    ZE_OBJECT(zeVec3fListList, Core::zeObjectList)
};

} // namespace Qel::Math
