/*
 * Printers, tolerance comparisons and matrix shorthands for the math tests. gtest finds PrintTo by
 * argument-dependent lookup, so the overloads have to stay in the namespace of the value types.
 * The comparisons return an AssertionResult for EXPECT_TRUE and use those printers through
 * PrintToString to show both operands on failure. The tolerance is absolute and applies to single
 * components, so tests with large values pass a wider one.
 */
#pragma once

#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeVec3f.h>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace Qel::Math {

// Readable failure messages for the value types.
inline void PrintTo(const zeVec3f& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const zeVec4f& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const zeQuaternionf& q, std::ostream* os)
{
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const zeMatrix44f& m, std::ostream* os)
{
    for (int r = 0; r < 4; ++r)
        *os << "\n  [" << m.m[4 * r] << ", " << m.m[4 * r + 1] << ", " << m.m[4 * r + 2] << ", " << m.m[4 * r + 3]
            << "]";
}

namespace test {

inline constexpr float kTolerance = 1e-5f;

inline ::testing::AssertionResult near(const zeVec3f& a, const zeVec3f& b, float tolerance = kTolerance)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(a) << " is not near "
                                         << ::testing::PrintToString(b);
}

inline ::testing::AssertionResult near(const zeMatrix44f& a, const zeMatrix44f& b, float tolerance = kTolerance)
{
    // The negated <= makes a NaN element fail, since any comparison with NaN is false; a plain >
    // test would let it through.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m[i] - b.m[i]) <= tolerance))
            return ::testing::AssertionFailure() << "element " << i << " differs:" << ::testing::PrintToString(a)
                                                 << "\nis not near" << ::testing::PrintToString(b);
    return ::testing::AssertionSuccess();
}

/// q and −q are the same rotation.
inline ::testing::AssertionResult sameRotation(const zeQuaternionf& a, const zeQuaternionf& b,
                                               float tolerance = kTolerance)
{
    // A negative dot product means the two lie in opposite hemispheres, so b is flipped first: (0,
    // 0, 0, 1) against (0, 0, 0, -1) gives -1 and compares as equal.
    const zeQuaternionf c = a.dot(b) < 0.0f ? -b : b;
    if (std::fabs(a.x - c.x) <= tolerance && std::fabs(a.y - c.y) <= tolerance &&
        std::fabs(a.z - c.z) <= tolerance && std::fabs(a.w - c.w) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(a) << " is not the rotation "
                                         << ::testing::PrintToString(b);
}

inline zeMatrix44f translation(const zeVec3f& t) { return zeMatrix44f().setTranslation(t); }

inline zeMatrix44f rotation(float radians, const zeVec3f& axis)
{
    return zeMatrix44f().makeRotationRadians(radians, axis);
}

// With row vectors the result applies a first and b second.
inline zeMatrix44f product(const zeMatrix44f& a, const zeMatrix44f& b) { return zeMatrix44f().multiply(a, b); }

} // namespace test
} // namespace Qel::Math
