#pragma once

#include <cmath>

namespace Qel::Math {

/// A two-component single-precision vector (texture coordinates, screen positions).
class zeVec2f
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr zeVec2f() = default;
    constexpr zeVec2f(float x_, float y_) : x(x_), y(y_) {}

    void set(float x_, float y_)
    {
        x = x_;
        y = y_;
    }

    constexpr float dot(const zeVec2f& v) const { return x * v.x + y * v.y; }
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
    zeVec2f& lerp(float f, const zeVec2f& a, const zeVec2f& b)
    {
        x = a.x + f * (b.x - a.x);
        y = a.y + f * (b.y - a.y);
        return *this;
    }

    constexpr zeVec2f operator+(const zeVec2f& v) const { return {x + v.x, y + v.y}; }
    constexpr zeVec2f operator-(const zeVec2f& v) const { return {x - v.x, y - v.y}; }
    constexpr zeVec2f operator-() const { return {-x, -y}; }
    constexpr zeVec2f operator*(float s) const { return {x * s, y * s}; }
    friend constexpr zeVec2f operator*(float s, const zeVec2f& v) { return v * s; }
    zeVec2f& operator+=(const zeVec2f& v) { return *this = *this + v; }
    zeVec2f& operator-=(const zeVec2f& v) { return *this = *this - v; }
    zeVec2f& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const zeVec2f&) const = default;
};

} // namespace Qel::Math
