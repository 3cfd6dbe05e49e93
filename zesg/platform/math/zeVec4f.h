#pragma once

#include <zesg/platform/math/zeVec3f.h>

#include <cmath>
#include <cstdint>

namespace Qel::Math {

class zeMatrix44f;

/// A four-component single-precision vector: homogeneous points, planes, colours (r, g, b, a in
/// x, y, z, w) and stored rotations.
class zeVec4f
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr zeVec4f() = default;
    constexpr zeVec4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr zeVec4f(const zeVec3f& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    void set(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    constexpr zeVec3f getVec3f() const { return {x, y, z}; }

    constexpr float dot(const zeVec4f& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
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

    /// Stores a + f × (b − a).
    zeVec4f& lerp(float f, const zeVec4f& a, const zeVec4f& b)
    {
        x = a.x + f * (b.x - a.x);
        y = a.y + f * (b.y - a.y);
        z = a.z + f * (b.z - a.z);
        w = a.w + f * (b.w - a.w);
        return *this;
    }

    /// Replaces the vector by (x, y, z, w) × m (inline in zeMatrix44f.h).
    zeVec4f& transform(const zeMatrix44f& m);

    /// The colour as 0xAARRGGBB: each component clamped to [0, 1] (NaN counts as 0) and rounded to
    /// the nearest of 256 levels.
    std::uint32_t packColor() const;
    /// Sets the colour from 0xAARRGGBB, each byte mapped to [0, 1].
    zeVec4f& unpackColor(std::uint32_t argb);

    constexpr zeVec4f operator+(const zeVec4f& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr zeVec4f operator-(const zeVec4f& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr zeVec4f operator-() const { return {-x, -y, -z, -w}; }
    constexpr zeVec4f operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    friend constexpr zeVec4f operator*(float s, const zeVec4f& v) { return v * s; }
    zeVec4f& operator+=(const zeVec4f& v) { return *this = *this + v; }
    zeVec4f& operator-=(const zeVec4f& v) { return *this = *this - v; }
    zeVec4f& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const zeVec4f&) const = default;
};

} // namespace Qel::Math
