#pragma once

#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec4f.h>

#include <cmath>

namespace Qel::Math {

class zeMatrix44f;

/// A rotation as a quaternion (x, y, z, w); the identity is (0, 0, 0, 1).
///
/// The quaternion of a rotation by angle a about the unit axis n (counter-clockwise when n points
/// at the viewer, as zeMatrix44f::makeRotationRadians) is (n × sin(−a/2), cos(a/2)): its matrix
/// is the usual quaternion matrix laid out in row order, which rotates row vectors the other way.
/// Products follow the matrices: the matrix of multiply(a, b) is matrix(a) × matrix(b), so a
/// applies first.
class zeQuaternionf
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr zeQuaternionf() = default;
    constexpr zeQuaternionf(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    /// The quaternion stored in a four-float field, components in the same order.
    explicit constexpr zeQuaternionf(const zeVec4f& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}

    constexpr zeVec4f getVec4f() const { return {x, y, z, w}; }

    void set(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    zeQuaternionf& makeIdentity() { return *this = zeQuaternionf(); }

    constexpr float dot(const zeQuaternionf& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    float length() const { return std::sqrt(dot(*this)); }
    /// Scales the quaternion to unit length and returns its former length; zero stays zero.
    float normalize();

    /// Stores a × b, the rotation a followed by the rotation b. Either may be this quaternion.
    zeQuaternionf& multiply(const zeQuaternionf& a, const zeQuaternionf& b)
    {
        return *this = {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    /// Sets the rotation from the upper 3x3 of `m`, which must be a rotation (no scale, no
    /// shear). The result is normalised.
    zeQuaternionf& setMatrix(const zeMatrix44f& m);
    /// Stores the rotation matrix: the upper 3x3 as getRotationMatrix, translation zero, fourth
    /// column (0, 0, 0, 1).
    void getMatrix(zeMatrix44f& m) const;
    /// Writes the rotation into the upper 3x3 of `m` only, keeping its translation and fourth
    /// column. A quaternion that is not of unit length gives the rotation of its normalised
    /// value; zero gives the identity.
    void getRotationMatrix(zeMatrix44f& m) const;
    /// The angles (x, y, z) in radians with which zeMatrix44f::setRotationRadians rebuilds this
    /// rotation; y lies in [−pi/2, pi/2], and at ±pi/2 (gimbal lock) z is 0.
    zeVec3f getRotationRadians() const;

    /// Stores the spherical interpolation from a (f = 0) to b (f = 1) at constant angular speed,
    /// along the shorter arc: when a · b < 0 the path runs to −b, the same rotation as b. Up to 120
    /// degrees apart the weights are polynomials: within 5e-7 of the exact ones, exact at the ends.
    zeQuaternionf& slerp(float f, const zeQuaternionf& a, const zeQuaternionf& b);
    /// Stores the normalised linear blend of a and b (or −b, to stay on the shorter arc). Cheaper
    /// than slerp; the angular speed is not constant.
    zeQuaternionf& lerp(float f, const zeQuaternionf& a, const zeQuaternionf& b);

    constexpr zeQuaternionf operator-() const { return {-x, -y, -z, -w}; }
    constexpr bool operator==(const zeQuaternionf&) const = default;
};

/// Rotation keys: a packed array of zeQuaternionf.
class zeQuaternionfList : public Core::zeTDataList<zeQuaternionf>
{
    ZE_OBJECT(zeQuaternionfList, Core::zeDataList)
};

} // namespace Qel::Math
