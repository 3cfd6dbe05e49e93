/*
 * Tests the quaternion through its matrix counterpart: rotations are built as matrices, converted
 * with setMatrix, and results are converted back or compared as quaternions. The kRotations table
 * drives the conversion and product tests, and aboutZ gives the interpolation tests a single known
 * angle to follow. Since q and -q are one rotation, sameRotation is used wherever the sign is
 * open, and EXPECT_EQ where exact components are demanded. The interpolation tests cover end
 * points, speed, the shorter arc and nearly opposite inputs, and end with a comparison against a
 * double-precision reference.
 */
#include <zesg/platform/math/zeQuaternionf.h>

#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeScalarFunctions.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <type_traits>

namespace Qel::Math {
namespace {

using test::near;
using test::product;
using test::rotation;
using test::sameRotation;

constexpr float kHalfPi = kZEPi / 2.0f;

// The angle is in radians, and the axis may have any non-zero length.
struct AxisAngle
{
    zeVec3f axis;
    float angle;
};

// Small angles, and half turns about each axis and about tilted axes, so that the conversion from
// a matrix meets each of its four cases (trace positive, or x, y or z the largest component).
const std::array kRotations = {
    AxisAngle{{0, 0, 1}, 0.0f},       AxisAngle{{0, 0, 1}, 0.3f},   AxisAngle{{1, 2, 3}, 1.0f},
    AxisAngle{{1, 0, 0}, kZEPi},      AxisAngle{{0, 1, 0}, kZEPi},  AxisAngle{{0, 0, 1}, kZEPi},
    AxisAngle{{3, 1, -1}, 3.0f},      AxisAngle{{-1, 4, 1}, 2.9f},  AxisAngle{{0.5f, -1, 5}, 3.1f},
    AxisAngle{{1, 1, 0}, -2.0f},
};

zeQuaternionf fromMatrix(const zeMatrix44f& m) { return zeQuaternionf().setMatrix(m); }

zeMatrix44f matrixOf(const zeQuaternionf& q)
{
    zeMatrix44f m;
    q.getMatrix(m);
    return m;
}

// The rotation by angle about the z axis.
zeQuaternionf aboutZ(float angle) { return fromMatrix(rotation(angle, {0, 0, 1})); }

TEST(zeQuaternionf, IsAPlainValueTypeStartingAtIdentity)
{
    EXPECT_TRUE(std::is_trivially_copyable_v<zeQuaternionf>);
    EXPECT_EQ(zeQuaternionf(), zeQuaternionf(0, 0, 0, 1));
    EXPECT_EQ(matrixOf(zeQuaternionf()), zeMatrix44f::kIdentity);
    // The four different values show that the components keep their order, with w last, on the way
    // in and out.
    const zeVec4f stored(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(zeQuaternionf(stored).getVec4f(), stored);
}

TEST(zeQuaternionf, ComponentsOfARotation)
{
    // The rotation by a about the unit axis n is (n sin(-a/2), cos(a/2)).
    for (const AxisAngle& r : kRotations)
    {
        zeVec3f n = r.axis;
        // The formula needs a unit axis, while the table stores axes of other lengths.
        n.normalize();
        // The minus sign belongs to the row-vector convention of the matrices. A half turn about z
        // gives s = -1 and so (0, 0, -1, 0).
        const float s = std::sin(-r.angle / 2);
        const zeQuaternionf expected(n.x * s, n.y * s, n.z * s, std::cos(r.angle / 2));
        EXPECT_TRUE(sameRotation(fromMatrix(rotation(r.angle, r.axis)), expected))
            << ::testing::PrintToString(r.axis) << " " << r.angle;
    }
}

TEST(zeQuaternionf, MatrixRoundTrips)
{
    for (const AxisAngle& r : kRotations)
    {
        const zeMatrix44f m = rotation(r.angle, r.axis);
        const zeQuaternionf q = fromMatrix(m);
        EXPECT_NEAR(q.length(), 1.0f, 1e-6f);
        // Matrices have no sign ambiguity, so they can be compared element by element.
        EXPECT_TRUE(near(matrixOf(q), m)) << ::testing::PrintToString(r.axis) << " " << r.angle;
        EXPECT_TRUE(sameRotation(fromMatrix(matrixOf(q)), q));
    }
}

TEST(zeQuaternionf, SetMatrixReadsOnlyTheRotation)
{
    zeMatrix44f m = rotation(0.8f, {1, -1, 2});
    const zeQuaternionf expected = fromMatrix(m);
    m.setTranslation({5, 6, 7});
    EXPECT_TRUE(sameRotation(fromMatrix(m), expected));
}

TEST(zeQuaternionf, RotationMatrixKeepsTranslationAndFourthColumn)
{
    const zeQuaternionf q = aboutZ(kHalfPi);
    // The 3×3 block starts at zero and must be filled, while the odd values around it must
    // survive.
    zeMatrix44f m({0, 0, 0, 0.5f}, {0, 0, 0, 0.25f}, {0, 0, 0, 2}, {7, 8, 9, 3});
    q.getRotationMatrix(m);
    // The rows are the images of the axes: a quarter turn takes x to (0, 1, 0) and y to (-1, 0,
    // 0).
    const zeMatrix44f expected({0, 1, 0, 0.5f}, {-1, 0, 0, 0.25f}, {0, 0, 1, 2}, {7, 8, 9, 3});
    EXPECT_TRUE(near(m, expected));
    // getMatrix gives the whole matrix of the rotation.
    q.getMatrix(m);
    EXPECT_TRUE(near(m, rotation(kHalfPi, {0, 0, 1})));
}

TEST(zeQuaternionf, MatrixOfAnUnnormalisedQuaternion)
{
    const zeQuaternionf q = fromMatrix(rotation(1.3f, {2, 1, 0}));
    // Doubling all components multiplies their pairwise products by 4, so the conversion has to
    // divide by the squared length to arrive at the same matrix.
    const zeQuaternionf doubled(2 * q.x, 2 * q.y, 2 * q.z, 2 * q.w);
    EXPECT_TRUE(near(matrixOf(doubled), matrixOf(q)));
    // A zero quaternion has no length to divide by; the result is defined as the identity instead
    // of NaN elements.
    EXPECT_EQ(matrixOf(zeQuaternionf(0, 0, 0, 0)), zeMatrix44f::kIdentity);
}

TEST(zeQuaternionf, ProductFollowsTheMatrixProduct)
{
    for (const AxisAngle& r : kRotations)
    {
        const zeQuaternionf a = fromMatrix(rotation(r.angle, r.axis));
        const zeQuaternionf b = fromMatrix(rotation(0.9f, {1, 0.5f, -2}));
        const zeQuaternionf ab = zeQuaternionf().multiply(a, b);
        EXPECT_TRUE(near(matrixOf(ab), product(matrixOf(a), matrixOf(b)))) << ::testing::PrintToString(r.axis);
        // The destination is also the left operand, so its old components must all be read before
        // being replaced.
        zeQuaternionf into = a;
        EXPECT_EQ(into.multiply(into, b), ab);
        EXPECT_EQ(zeQuaternionf().multiply(a, zeQuaternionf()), a);
    }
}

TEST(zeQuaternionf, RotationRadiansRebuildTheRotation)
{
    // Inside the principal ranges the angles come back; at y = ±pi/2 (gimbal lock) only the
    // rotation does.
    struct Case
    {
        zeVec3f angles;
        bool sameAngles;
    };
    // The last case lies outside the principal range: y = 2.0 describes the same rotation as y =
    // pi - 2.0 = 1.14 with x and z each turned by pi, so different angles come back.
    const std::array cases = {Case{{0, 0, 0}, true},          Case{{0.3f, 0, 0}, true},
                              Case{{0, -1.1f, 0}, true},      Case{{0.4f, 0.5f, 0.6f}, true},
                              Case{{-2.5f, 1.4f, 3.0f}, true}, Case{{1, kHalfPi, 0.5f}, false},
                              Case{{-0.7f, -kHalfPi, 2}, false}, Case{{0.2f, 2.0f, 0.1f}, false}};
    for (const Case& c : cases)
    {
        zeMatrix44f m;
        m.setRotationRadians(c.angles.x, c.angles.y, c.angles.z);
        // The angles go into a matrix, through a quaternion and out again, and the rebuilt matrix
        // is the check that holds even where the angles are not unique.
        const zeVec3f found = fromMatrix(m).getRotationRadians();
        zeMatrix44f rebuilt;
        rebuilt.setRotationRadians(found.x, found.y, found.z);
        EXPECT_TRUE(near(rebuilt, m, 1e-4f)) << ::testing::PrintToString(c.angles);
        EXPECT_LE(std::fabs(found.y), kHalfPi + 1e-6f);
        if (c.sameAngles)
        {
            EXPECT_TRUE(near(found, c.angles, 1e-4f));
        }
    }
}

TEST(zeQuaternionf, SlerpEndsAndConstantSpeed)
{
    const zeQuaternionf a = aboutZ(0.2f);
    const zeQuaternionf b = aboutZ(1.8f);
    zeQuaternionf q;
    // At f = 0 and f = 1 the ends are returned exactly, without rounding from the sine weights.
    EXPECT_EQ(q.slerp(0, a, b), a);
    EXPECT_EQ(q.slerp(1, a, b), b);
    // Constant speed means the angle grows linearly with f: over 1.8 - 0.2 = 1.6 radians, f = 0.25
    // must give 0.2 + 0.4 = 0.6.
    for (float f : {0.25f, 0.5f, 0.9f})
        EXPECT_TRUE(sameRotation(q.slerp(f, a, b), aboutZ(0.2f + f * 1.6f))) << f;
    // Wide angles too: 170 degrees apart.
    EXPECT_TRUE(sameRotation(q.slerp(0.5f, aboutZ(0), aboutZ(170 * kZEPi / 180)), aboutZ(85 * kZEPi / 180)));
}

TEST(zeQuaternionf, SlerpTakesTheShorterArc)
{
    const zeQuaternionf a = aboutZ(0.2f);
    const zeQuaternionf b = aboutZ(1.0f);
    zeQuaternionf q;
    // -b is the same rotation as b; the path must not swing the long way round.
    EXPECT_TRUE(sameRotation(q.slerp(0.5f, a, -b), aboutZ(0.6f)));
    // The midpoint is where the normalised linear blend and slerp agree, so the same angle, (0.2 +
    // 1.0) / 2 = 0.6, is expected.
    EXPECT_TRUE(sameRotation(q.lerp(0.5f, a, -b), aboutZ(0.6f)));
}

TEST(zeQuaternionf, InterpolatingNearlyOppositeQuaternions)
{
    // a and almost -a: nearly the same rotation, four-dimensional vectors nearly opposite.
    const zeQuaternionf a = fromMatrix(rotation(1.0f, {1, 2, 2}));
    const zeQuaternionf almost = fromMatrix(rotation(1.0f + 1e-4f, {1, 2, 2}));
    // Blending these without first flipping one sign would nearly cancel at f = 0.5 and leave a
    // tiny remainder whose normalised direction is unrelated to a.
    const zeQuaternionf b = -almost;
    for (float f : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        zeQuaternionf s;
        s.slerp(f, a, b);
        EXPECT_NEAR(s.length(), 1.0f, 1e-5f);
        EXPECT_TRUE(sameRotation(s, a, 1e-4f)) << f;
        zeQuaternionf l;
        l.lerp(f, a, b);
        EXPECT_NEAR(l.length(), 1.0f, 1e-5f);
        EXPECT_TRUE(sameRotation(l, a, 1e-4f)) << f;
    }
}

TEST(zeQuaternionf, LerpIsNormalisedAndHitsTheEnds)
{
    const zeQuaternionf a = aboutZ(0.0f);
    const zeQuaternionf b = fromMatrix(rotation(2.0f, {0, 1, 0}));
    zeQuaternionf q;
    EXPECT_TRUE(sameRotation(q.lerp(0, a, b), a, 1e-6f));
    EXPECT_TRUE(sameRotation(q.lerp(1, a, b), b, 1e-6f));
    // lerp stores its result in q, which the next comparison reads, so these two statements must
    // keep their order.
    EXPECT_NEAR(q.lerp(0.5f, a, b).length(), 1.0f, 1e-6f);
    // The midpoint of a normalised blend of two rotations is the slerp midpoint.
    EXPECT_TRUE(sameRotation(q, zeQuaternionf().slerp(0.5f, a, b)));
}

TEST(zeQuaternionf, NormalizeReturnsTheFormerLength)
{
    zeQuaternionf q(0, 3, 0, 4);
    // The length is sqrt(3² + 4²) = 5, and the components are divided by it.
    EXPECT_FLOAT_EQ(q.normalize(), 5.0f);
    EXPECT_TRUE(sameRotation(q, {0, 0.6f, 0, 0.8f}));
    zeQuaternionf zero(0, 0, 0, 0);
    // A zero quaternion reports length 0 and stays as it is, without a division by zero.
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, zeQuaternionf(0, 0, 0, 0));
}


// Builds the slerp of 2000 random pairs from the sine formula in double precision and holds the
// float result to within 1e-6 of it.
TEST(zeQuaternionf, SlerpMatchesTheTrigonometricFormOnRandomPairs)
{
    // The fixed seed repeats the same pairs from run to run with a given standard library, so a
    // reported index can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto randomRotation = [&] {
        zeQuaternionf q(unit(random), unit(random), unit(random), unit(random));
        q.normalize();
        return q;
    };
    for (int i = 0; i < 2000; ++i)
    {
        const zeQuaternionf a = randomRotation();
        const zeQuaternionf b = randomRotation();
        // Maps the sample from [-1, 1) to [0, 1).
        const float f = (unit(random) + 1) / 2;
        const double dot = a.x * double(b.x) + a.y * double(b.y) + a.z * double(b.z) + a.w * double(b.w);
        const double sign = dot < 0 ? -1 : 1;
        // The absolute value selects the shorter arc. The cap at 1 is needed because rounding can
        // push the dot product of unit quaternions slightly above it, where acos returns NaN.
        const double angle = std::acos(std::min(1.0, std::fabs(dot)));
        // The weight is sin((1 - f)·angle) / sin(angle); for an angle of 1 and f = 0.5 that is
        // 0.479 / 0.841 = 0.57. At angle 0 it would be 0 / 0, so the linear weight takes over.
        const double wa = angle > 0 ? std::sin((1 - f) * angle) / std::sin(angle) : 1 - f;
        // The sign goes into b's weight, which has the same effect as negating b when the pair
        // lies in opposite hemispheres.
        const double wb = (angle > 0 ? std::sin(f * angle) / std::sin(angle) : f) * sign;
        const zeQuaternionf exact(float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y), float(wa * a.z + wb * b.z),
                                  float(wa * a.w + wb * b.w));
        EXPECT_TRUE(sameRotation(zeQuaternionf().slerp(f, a, b), exact, 1e-6f)) << i;
    }
}

} // namespace
} // namespace Qel::Math
