#pragma once

#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec4f.h>

#include <memory>

namespace Qel::Math {

/// A 4x4 single-precision matrix for row vectors.
///
/// Sixteen floats in row order. A point p maps to p × M, so the translation sits in elements 12,
/// 13 and 14 and in a product A × B the transform A applies first: a node's accumulated matrix is
/// its own matrix × its parent's. Views and projections follow the usual graphics convention: the
/// eye looks down −z with +y up, and clip z runs from −w at the near plane to +w at the far plane.
class zeMatrix44f
{
public:
    float m[16];

    /// The identity.
    constexpr zeMatrix44f() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr zeMatrix44f(const zeVec4f& row0, const zeVec4f& row1, const zeVec4f& row2,
                          const zeVec4f& row3)
        : m{row0.x, row0.y, row0.z, row0.w, row1.x, row1.y, row1.z, row1.w,
            row2.x, row2.y, row2.z, row2.w, row3.x, row3.y, row3.z, row3.w}
    {
    }

    /// The shared identity matrix.
    static const zeMatrix44f kIdentity;

    zeMatrix44f& makeIdentity() { return *this = zeMatrix44f(); }
    zeMatrix44f& copyMatrix(const zeMatrix44f& source) { return *this = source; }
    zeMatrix44f& set(const zeVec4f& row0, const zeVec4f& row1, const zeVec4f& row2,
                     const zeVec4f& row3)
    {
        return *this = zeMatrix44f(row0, row1, row2, row3);
    }

    /// Stores a × b. Either operand may be this matrix.
    zeMatrix44f& multiply(const zeMatrix44f& a, const zeMatrix44f& b)
    {
        product(a.m, b.m, m);
        return *this;
    }
    /// Replaces this matrix M by first × M, so that `first` applies before M.
    zeMatrix44f& multiply(const zeMatrix44f& first) { return multiply(first, *this); }
    /// As multiply(a, b), for operands and result that are all known to be 16-byte aligned,
    /// letting the compiler use aligned vector loads and stores.
    zeMatrix44f& multiplyAligned(const zeMatrix44f& a, const zeMatrix44f& b)
    {
        product(std::assume_aligned<16>(a.m), std::assume_aligned<16>(b.m),
                std::assume_aligned<16>(m));
        return *this;
    }

    /// Inverts the matrix. False, leaving it unchanged, when the determinant is zero or the
    /// inverse does not fit in single precision (1 / determinant must be finite, which refuses
    /// scales below about 1e-13; NaN and infinite elements are refused too). There is no
    /// tolerance beyond that: a matrix that is singular only up to rounding gives large values, so
    /// a caller that needs a conditioning test compares determinant() with its own scale.
    bool invert() { return invert(*this); }
    /// Stores the inverse of `source`, under the rules of invert().
    bool invert(const zeMatrix44f& source);
    /// Inverts a matrix whose fourth column is (0, 0, 0, 1): rotation, scale, shear and
    /// translation. Cheaper than invert(); false, leaving the matrix unchanged, when the upper 3x3
    /// has a zero determinant or the inverse does not fit in single precision.
    bool invertAffine() { return invertAffine(*this); }
    bool invertAffine(const zeMatrix44f& source);

    zeMatrix44f& transpose() { return transpose(*this); }
    zeMatrix44f& transpose(const zeMatrix44f& source);
    float determinant() const;

    zeVec3f getTranslation() const { return {m[12], m[13], m[14]}; }
    zeMatrix44f& setTranslation(const zeVec3f& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
        return *this;
    }
    /// Replaces this matrix M by M × translation(t): the translation applies after M.
    zeMatrix44f& postTranslation(const zeVec3f& t);
    /// Replaces this matrix M by scale(s) × M: the scale applies before M.
    zeMatrix44f& preScale(const zeVec3f& s);
    zeMatrix44f& makeScale(const zeVec3f& s);

    /// Makes the rotation by `angle` radians about `axis` (any length), counter-clockwise when the
    /// axis points at the viewer. A zero axis gives the identity.
    zeMatrix44f& makeRotationRadians(float angle, const zeVec3f& axis);
    /// Sets the upper 3x3 to the rotation about x by `x`, then about y by `y`, then about z by
    /// `z` (radians; the product Rx × Ry × Rz), leaving the fourth row and column as they are.
    zeMatrix44f& setRotationRadians(float x, float y, float z);

    /// Makes the view matrix of an eye at `eye` looking at `target`, with `up` giving the upward
    /// direction on screen: the eye moves to the origin, looks down −z, and `up` projects onto +y.
    /// False, leaving the matrix unchanged, when the eye is at the target or `up` is zero or
    /// parallel to the direction of view.
    bool makeLookAt(const zeVec3f& eye, const zeVec3f& target, const zeVec3f& up);
    /// As makeLookAt(eye, eye + direction, up).
    bool makeLookAtDirection(const zeVec3f& eye, const zeVec3f& direction, const zeVec3f& up);

    /// Makes the perspective projection of the frustum whose near rectangle spans left..right and
    /// bottom..top at distance zNear in front of the eye, cut off at zFar. Requires left ≠ right,
    /// bottom ≠ top and 0 < zNear < zFar.
    zeMatrix44f& makePerspectiveProjection(float left, float right, float bottom, float top,
                                           float zNear, float zFar);
    /// Makes the symmetric perspective projection for full fields of view in radians. When fovX is
    /// negative it follows from fovY and the aspect (width / height); otherwise fovY follows from
    /// fovX and the aspect and the fovY argument is not used.
    zeMatrix44f& makePerspectiveProjectionRadians(float fovX, float fovY, float aspect, float zNear,
                                                  float zFar);
    /// Makes the orthographic projection of the box left..right, bottom..top, −zNear..−zFar in eye
    /// space onto the clip cube. Requires left ≠ right, bottom ≠ top and zNear ≠ zFar.
    zeMatrix44f& makeOrthographicProjection(float left, float right, float bottom, float top,
                                            float zNear, float zFar);

    /// Transforms `count` packed points as (x, y, z, 1) × M; the fourth column is not used (no
    /// division by w). `destination` may be `source`; otherwise the arrays must not overlap.
    void transformPoints(const zeVec3f* source, zeVec3f* destination, int count) const;
    /// Transforms `count` packed directions as (x, y, z, 0) × M, under the same rules.
    void transformVectors(const zeVec3f* source, zeVec3f* destination, int count) const;

    /// Exact comparison of the sixteen elements.
    constexpr bool operator==(const zeMatrix44f&) const = default;

private:
    /// out = a × b. Safe when `out` is `a` or `b`: b is read whole before anything is written,
    /// and each row of a is read before the same row of out is written.
    static void product(const float* a, const float* b, float* out)
    {
        const float b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3];
        const float b4 = b[4], b5 = b[5], b6 = b[6], b7 = b[7];
        const float b8 = b[8], b9 = b[9], b10 = b[10], b11 = b[11];
        const float b12 = b[12], b13 = b[13], b14 = b[14], b15 = b[15];
        for (int row = 0; row < 16; row += 4)
        {
            const float a0 = a[row], a1 = a[row + 1], a2 = a[row + 2], a3 = a[row + 3];
            out[row] = a0 * b0 + a1 * b4 + a2 * b8 + a3 * b12;
            out[row + 1] = a0 * b1 + a1 * b5 + a2 * b9 + a3 * b13;
            out[row + 2] = a0 * b2 + a1 * b6 + a2 * b10 + a3 * b14;
            out[row + 3] = a0 * b3 + a1 * b7 + a2 * b11 + a3 * b15;
        }
    }
};

inline constexpr zeMatrix44f zeMatrix44f::kIdentity{};

/// A packed array of matrices (one per pass, per bone ...).
class zeMatrix44fList : public Core::zeTDataList<zeMatrix44f>
{
    ZE_OBJECT(zeMatrix44fList, Core::zeDataList)
};

inline void zeMatrix44f::transformPoints(const zeVec3f* source, zeVec3f* destination,
                                         int count) const
{
    // A local copy tells the compiler that writing the destination cannot change the matrix.
    const zeMatrix44f t = *this;
    for (int i = 0; i < count; ++i)
    {
        const zeVec3f p = source[i];
        destination[i] = {p.x * t.m[0] + p.y * t.m[4] + p.z * t.m[8] + t.m[12],
                          p.x * t.m[1] + p.y * t.m[5] + p.z * t.m[9] + t.m[13],
                          p.x * t.m[2] + p.y * t.m[6] + p.z * t.m[10] + t.m[14]};
    }
}

inline void zeMatrix44f::transformVectors(const zeVec3f* source, zeVec3f* destination,
                                          int count) const
{
    const zeMatrix44f t = *this;
    for (int i = 0; i < count; ++i)
    {
        const zeVec3f v = source[i];
        destination[i] = {v.x * t.m[0] + v.y * t.m[4] + v.z * t.m[8],
                          v.x * t.m[1] + v.y * t.m[5] + v.z * t.m[9],
                          v.x * t.m[2] + v.y * t.m[6] + v.z * t.m[10]};
    }
}

inline zeVec3f& zeVec3f::transformPoint(const zeMatrix44f& matrix)
{
    matrix.transformPoints(this, this, 1);
    return *this;
}

inline zeVec3f& zeVec3f::transformVector(const zeMatrix44f& matrix)
{
    matrix.transformVectors(this, this, 1);
    return *this;
}

inline zeVec4f& zeVec4f::transform(const zeMatrix44f& matrix)
{
    const zeVec4f v = *this;
    const float* t = matrix.m;
    x = v.x * t[0] + v.y * t[4] + v.z * t[8] + v.w * t[12];
    y = v.x * t[1] + v.y * t[5] + v.z * t[9] + v.w * t[13];
    z = v.x * t[2] + v.y * t[6] + v.z * t[10] + v.w * t[14];
    w = v.x * t[3] + v.y * t[7] + v.z * t[11] + v.w * t[15];
    return *this;
}

} // namespace Qel::Math
