/*
 * Tests the 4×4 matrix: products, inverses, determinant, transpose, scale and rotation builders,
 * projections, views and the transformation of arrays. The convention throughout is row vectors
 * multiplied from the left, with elements stored row by row and the translation in m[12] to m[14].
 * Four sample matrices (dense, perspective, view, affine) feed the algebraic tests, so changing
 * one shifts the numbers in several of them. Results that are exact in single precision are
 * compared with EXPECT_EQ, rounded ones with near or EXPECT_NEAR. Operations that can refuse their
 * input are also checked for leaving the destination as it was.
 */
#include <zesg/platform/math/zeMatrix44f.h>

#include <zesg/platform/math/zeScalarFunctions.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Qel::Math {
namespace {

using test::near;
using test::product;
using test::rotation;
using test::translation;

constexpr float kHalfPi = kZEPi / 2.0f;
constexpr zeVec3f kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// The vector is taken by value because transformPoint overwrites the object it is called on.
zeVec3f point(const zeMatrix44f& m, zeVec3f p) { return p.transformPoint(m); }
zeVec3f vector(const zeMatrix44f& m, zeVec3f v) { return v.transformVector(m); }

// A dense, well-conditioned matrix without structure, for the algebraic tests.
const zeMatrix44f kDense({2, -1, 0.5f, 3}, {1, 4, -2, 0.25f}, {0, 5, 1, -1}, {3, 0.5f, 2, 1});

zeMatrix44f perspective()
{
    // The window is off centre in x and y, so the third row gets non-zero terms in its first two
    // columns, which a symmetric frustum would leave at zero.
    return zeMatrix44f().makePerspectiveProjection(-1.5f, 1, -0.5f, 0.75f, 0.5f, 100);
}

zeMatrix44f view()
{
    zeMatrix44f v;
    v.makeLookAt({3, 4, 5}, {-1, 0, 2}, {0, 1, 0});
    return v;
}

// Rotation, non-uniform scale and translation, the usual content of a node's matrix.
zeMatrix44f affine()
{
    zeMatrix44f m = rotation(0.7f, {1, 2, -1});
    // preScale multiplies the three rotation rows, and setTranslation then fills the fourth row,
    // so the translation stays exactly (4, -5, 6) and the determinant is 2 × 0.5 × 3 = 3.
    m.preScale({2, 0.5f, 3}).setTranslation({4, -5, 6});
    return m;
}

TEST(zeMatrix44f, IsAPlainValueType)
{
    EXPECT_TRUE(std::is_trivially_copyable_v<zeMatrix44f>);
    EXPECT_TRUE(std::is_standard_layout_v<zeMatrix44f>);
    EXPECT_EQ(sizeof(zeMatrix44f), 16 * sizeof(float));
    // A default-constructed matrix is the identity; the chained calls on zeMatrix44f() in these
    // tests build on that.
    EXPECT_EQ(zeMatrix44f(), zeMatrix44f::kIdentity);
    EXPECT_NE(translation({0, 0, 1}), zeMatrix44f::kIdentity);
}

TEST(zeMatrix44f, RowVectorsTranslationInTheFourthRow)
{
    zeMatrix44f m;
    m.set({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {7, 8, 9, 1});
    EXPECT_EQ(m.m[12], 7.0f);
    EXPECT_EQ(m.getTranslation(), zeVec3f(7, 8, 9));
    EXPECT_EQ(m, translation({7, 8, 9}));
    EXPECT_EQ(point(m, {1, 2, 3}), zeVec3f(8, 10, 12));
    // A vector has no position, so the fourth row must not contribute, while the point above picks
    // up (7, 8, 9).
    EXPECT_EQ(vector(m, {1, 2, 3}), zeVec3f(1, 2, 3));
}

TEST(zeMatrix44f, ProductAppliesTheLeftOperandFirst)
{
    // The operands are chosen so that order shows. Turning first would take (1, 0, 0) to (0, 1, 0)
    // and then move it to (1, 3, 3) instead of (-2, 2, 3).
    const zeMatrix44f t = translation({1, 2, 3});
    const zeMatrix44f r = rotation(kHalfPi, kZ);
    // (1, 0, 0) moved to (2, 2, 3), then turned a quarter about z.
    EXPECT_TRUE(near(point(product(t, r), kX), {-2, 2, 3}));
    // The one-operand form multiplies its argument on the left: r becomes t × r.
    zeMatrix44f m = r;
    m.multiply(t);
    EXPECT_EQ(m, product(t, r));
}

TEST(zeMatrix44f, ProductMatchesTheDefinition)
{
    const zeMatrix44f a = kDense;
    const zeMatrix44f b = affine();
    const zeMatrix44f ab = product(a, b);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Element (r, c) is row r of a times column c of b. The comparison has a tolerance
            // because the order in which the four products are added changes the rounding.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * r + k] * b.m[4 * k + c];
            EXPECT_NEAR(ab.m[4 * r + c], sum, 1e-5f) << "row " << r << " column " << c;
        }
}

TEST(zeMatrix44f, ProductIntoAnOperand)
{
    const zeMatrix44f a = kDense;
    const zeMatrix44f b = affine();
    // The destination is also the left operand, then the right one, then both. A multiply that
    // stored elements while still reading its inputs would mix old and new values and differ from
    // the product into a fresh matrix.
    zeMatrix44f left = a;
    EXPECT_EQ(left.multiply(left, b), product(a, b));
    zeMatrix44f right = b;
    EXPECT_EQ(right.multiply(a, right), product(a, b));
    zeMatrix44f both = a;
    EXPECT_EQ(both.multiply(both, both), product(a, a));
}

TEST(zeMatrix44f, AlignedProductEqualsProduct)
{
    // Operands and destination are all placed on 16-byte boundaries for the aligned variant. The
    // comparison has no tolerance, so both routines must round alike on these inputs.
    alignas(16) const zeMatrix44f a = kDense;
    alignas(16) const zeMatrix44f b = affine();
    alignas(16) zeMatrix44f ab;
    EXPECT_EQ(ab.multiplyAligned(a, b), product(a, b));
}

TEST(zeMatrix44f, InvertGivesBothSidedInverse)
{
    // The set covers inputs that defeat shortcuts. The permutation breaks elimination without a
    // pivot search, and the 1e-12 scale has a determinant of about 1e-36, which a fixed threshold
    // near zero would take for singular.
    const std::array cases = {kDense, perspective(), view(), affine(),
                              // a permutation: every diagonal element zero
                              zeMatrix44f({0, 1, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}),
                              // tiny and huge scales are not singular
                              zeMatrix44f().makeScale({1e-12f, 1e-12f, 1e-12f}),
                              zeMatrix44f().makeScale({1e5f, 2e5f, 1e4f})};
    for (const zeMatrix44f& m : cases)
    {
        zeMatrix44f inverse;
        // A refused inverse ends the test here, because the products below would then be formed
        // with the untouched identity.
        ASSERT_TRUE(inverse.invert(m)) << ::testing::PrintToString(m);
        EXPECT_TRUE(near(product(m, inverse), zeMatrix44f::kIdentity, 1e-4f));
        EXPECT_TRUE(near(product(inverse, m), zeMatrix44f::kIdentity, 1e-4f));
    }
}

TEST(zeMatrix44f, InvertInPlaceAndExactValues)
{
    // Powers of two keep the arithmetic exact, so equality can be demanded. The translation of the
    // inverse is the negated old one divided by the scale: -1/2 = -0.5, -2/4 = -0.5, -3/8 =
    // -0.375.
    zeMatrix44f m = zeMatrix44f().makeScale({2, 4, 8});
    m.setTranslation({1, 2, 3});
    ASSERT_TRUE(m.invert());
    EXPECT_EQ(m, zeMatrix44f({0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {-0.5f, -0.5f, -0.375f, 1}));
}

TEST(zeMatrix44f, InvertASmallScaleFarFromTheOrigin)
{
    // Ill-conditioned, yet exactly invertible; M × M⁻¹ itself cannot be checked here in single
    // precision (it subtracts 1e10 from 1e10), so the inverse is compared with its closed form.
    const zeMatrix44f m = zeMatrix44f().makeScale({1e-3f, 1e-3f, 1e-3f}).setTranslation({1e7f, 0, -1e7f});
    // The closed form is the reciprocal scale, 1 / 1e-3 = 1e3, with the negated translation times
    // that scale: -1e7 × 1e3 = -1e10.
    const zeMatrix44f expected = zeMatrix44f().makeScale({1e3f, 1e3f, 1e3f}).setTranslation({-1e10f, 0, 1e10f});
    zeMatrix44f general, fast;
    ASSERT_TRUE(general.invert(m));
    ASSERT_TRUE(fast.invertAffine(m));
    for (int i = 0; i < 16; ++i)
    {
        // The relative part covers the large elements: at 1e10 neighbouring floats are 1024 apart
        // and the tolerance is about 1e4. The absolute part gives the elements expected to be zero
        // a margin of 1e-6.
        const float tolerance = 1e-6f * std::fabs(expected.m[i]) + 1e-6f;
        EXPECT_NEAR(general.m[i], expected.m[i], tolerance) << i;
        EXPECT_NEAR(fast.m[i], expected.m[i], tolerance) << i;
    }
}

TEST(zeMatrix44f, UninvertibleMatricesAreRefusedAndLeftUnchanged)
{
    // Three kinds of refusal are mixed: singular matrices, an inverse that overflows, and
    // non-finite input. The NaN case needs a check written so that a failed comparison means
    // refusal, since NaN is neither below nor above a limit.
    const std::array cases = {
        zeMatrix44f({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}),
        zeMatrix44f().makeScale({1, 0, 1}),
        // row 2 is row 0 + row 1
        zeMatrix44f({1, 2, 3, 4}, {2, 0, 1, 1}, {3, 2, 4, 5}, {0, 0, 0, 1}),
        // the inverse would scale by 1e39, beyond single precision
        zeMatrix44f().makeScale({1e-39f, 1, 1}),
        zeMatrix44f().makeScale({std::numeric_limits<float>::infinity(), 1, 1}),
        zeMatrix44f().makeScale({std::numeric_limits<float>::quiet_NaN(), 1, 1}),
    };
    for (const zeMatrix44f& m : cases)
    {
        // The target starts with recognisable contents, so even a partial write before the refusal
        // is noticed. It is reset before the second call to keep the two checks independent.
        zeMatrix44f target = kDense;
        EXPECT_FALSE(target.invert(m)) << ::testing::PrintToString(m);
        EXPECT_EQ(target, kDense);
        target = kDense;
        EXPECT_FALSE(target.invertAffine(m)) << ::testing::PrintToString(m);
        EXPECT_EQ(target, kDense);
    }
}

TEST(zeMatrix44f, InvertAffineMatchesInvert)
{
    zeMatrix44f sheared = affine();
    // These are elements of the upper 3×3 block (row 0 column 1 and row 2 column 0), so the fourth
    // column stays (0, 0, 0, 1) as the affine inverse requires. The shear makes the rows
    // non-orthogonal, which rules out an inverse built from a transpose and row lengths.
    sheared.m[1] += 0.8f;
    sheared.m[8] -= 1.5f;
    const std::array cases = {affine(), view(), sheared, translation({-3, 0, 2}),
                              zeMatrix44f().makeScale({1e-3f, 1, 1e3f}),
                              zeMatrix44f().makeScale({1e-12f, 1e-12f, 1e-12f})};
    for (const zeMatrix44f& m : cases)
    {
        zeMatrix44f fast;
        ASSERT_TRUE(fast.invertAffine(m)) << ::testing::PrintToString(m);
        zeMatrix44f general;
        ASSERT_TRUE(general.invert(m));
        EXPECT_TRUE(near(fast, general, 1e-4f));
        EXPECT_TRUE(near(product(m, fast), zeMatrix44f::kIdentity, 1e-4f));
        // The fourth column is compared exactly: rounding residue here would give transformed
        // points a w other than 1.
        EXPECT_EQ(fast.m[3], 0.0f);
        EXPECT_EQ(fast.m[7], 0.0f);
        EXPECT_EQ(fast.m[11], 0.0f);
        EXPECT_EQ(fast.m[15], 1.0f);
    }
}

TEST(zeMatrix44f, Determinant)
{
    struct Case
    {
        zeMatrix44f m;
        float expected;
    };
    // The expected values follow simple rules where possible: a scale gives 2 × 3 × 4 = 24,
    // swapping two rows gives -1, a rotation gives 1, and a row that is the sum of two others
    // gives 0.
    const std::array cases = {
        Case{zeMatrix44f::kIdentity, 1},
        Case{zeMatrix44f().makeScale({2, 3, 4}), 24},
        Case{zeMatrix44f({0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), -1},
        Case{rotation(1.2f, {1, -3, 2}), 1},
        Case{zeMatrix44f({2, -1, 0, 3}, {1, 4, -2, 0}, {0, 5, 1, -1}, {3, 0, 2, 1}), -103},
        Case{zeMatrix44f({1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 4, 8}, {3, 1, 1, 2}), 72},
        Case{zeMatrix44f({1, 2, 3, 4}, {2, 0, 1, 1}, {3, 2, 4, 5}, {0, 0, 0, 1}), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.m.determinant(), c.expected, 1e-4f) << ::testing::PrintToString(c.m);
    // The determinant of a product is the product of the determinants. The tolerance is looser
    // because rounding from the matrix product adds to that of the determinants.
    EXPECT_NEAR(product(kDense, affine()).determinant(), kDense.determinant() * affine().determinant(), 1e-3f);
}

TEST(zeMatrix44f, Transpose)
{
    zeMatrix44f t;
    t.transpose(kDense);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.m[4 * r + c], kDense.m[4 * c + r]);
    // Without an argument the matrix transposes itself, so a second transposition must bring back
    // the source exactly.
    EXPECT_EQ(t.transpose(), kDense);
}

TEST(zeMatrix44f, PreScaleAppliesBeforeAndPostTranslationAfter)
{
    zeMatrix44f m = rotation(kHalfPi, kZ);
    m.setTranslation({5, 0, 0});
    m.preScale({2, 3, 4});
    // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 2, 0), moved to (5, 2, 0).
    EXPECT_TRUE(near(point(m, kX), {5, 2, 0}));
    // The scale comes before the translation, so it must leave the fourth row alone; scaling that
    // row as well would move the origin to (10, 0, 0).
    EXPECT_EQ(m.getTranslation(), zeVec3f(5, 0, 0));

    zeMatrix44f s = zeMatrix44f().makeScale({2, 2, 2});
    // The offset is added after the scale: (1, 1, 1) becomes (2, 2, 2) and then (3, 4, 5). Applied
    // before it, the offset would be doubled too.
    s.postTranslation({1, 2, 3});
    EXPECT_EQ(point(s, {1, 1, 1}), zeVec3f(3, 4, 5));
    // Also right for a matrix whose fourth column is not (0, 0, 0, 1).
    zeMatrix44f p = perspective();
    // Multiplying by a translation on the right adds each row's fourth element times the offset to
    // that row. Here row 2 ends in -1 and row 3 in 0, so row 2 loses the offset and row 3 stays,
    // unlike the affine case.
    p.postTranslation({1, -2, 0.5f});
    EXPECT_TRUE(near(p, product(perspective(), translation({1, -2, 0.5f}))));
}

TEST(zeMatrix44f, RotationIsCounterClockwiseAboutTheAxis)
{
    struct Case
    {
        float angle;
        zeVec3f axis, from, to;
    };
    // Quarter turns about the three axes follow the cycle x to y to z to x, which fixes the sense
    // of rotation. A third of a turn about (1, 1, 1) runs through the same cycle.
    const std::array cases = {
        Case{kHalfPi, kZ, kX, kY},
        Case{kHalfPi, kX, kY, kZ},
        Case{kHalfPi, kY, kZ, kX},
        Case{-kHalfPi, kZ, kY, kX},
        Case{kZEPi, kX, kY, -kY},
        Case{2 * kZEPi / 3, {1, 1, 1}, kX, kY},
        Case{2 * kZEPi / 3, {5, 5, 5}, kY, kZ}, // the axis need not be of unit length
        Case{1.0f, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}}, // a zero axis turns nothing
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(vector(rotation(c.angle, c.axis), c.from), c.to))
            << "angle " << c.angle << " axis " << ::testing::PrintToString(c.axis);
}

TEST(zeMatrix44f, EulerRotationIsXThenYThenZ)
{
    const std::array<zeVec3f, 4> angles = {zeVec3f{0.3f, 0, 0}, zeVec3f{0, -1.1f, 0}, zeVec3f{0.4f, 0.5f, 0.6f},
                                           zeVec3f{-2.5f, 1.4f, 3.0f}};
    for (const zeVec3f& a : angles)
    {
        zeMatrix44f m;
        // The nines must all be overwritten by the rotation, while the distinct values in the
        // fourth column and row reveal any that are cleared or swapped.
        m.set({9, 9, 9, 0.5f}, {9, 9, 9, 0.25f}, {9, 9, 9, 0.125f}, {1, 2, 3, 4});
        m.setRotationRadians(a.x, a.y, a.z);
        zeMatrix44f expected = product(product(rotation(a.x, kX), rotation(a.y, kY)), rotation(a.z, kZ));
        // The fourth column and row are kept.
        expected.set({expected.m[0], expected.m[1], expected.m[2], 0.5f},
                     {expected.m[4], expected.m[5], expected.m[6], 0.25f},
                     {expected.m[8], expected.m[9], expected.m[10], 0.125f}, {1, 2, 3, 4});
        EXPECT_TRUE(near(m, expected)) << ::testing::PrintToString(a);
    }
}

// Corners of the viewing volume, in eye space, against the corners of the clip cube they reach.
struct Corner
{
    zeVec3f eye;
    zeVec3f ndc;
};

// Takes each eye-space corner to clip space, divides by w and compares with the expected corner of
// the cube.
void expectCorners(const zeMatrix44f& projection, const std::array<Corner, 4>& corners)
{
    for (const Corner& c : corners)
    {
        zeVec4f clip(c.eye, 1.0f);
        clip.transform(projection);
        // w must be positive before the division below. A failure leaves this helper only; the
        // calling test goes on.
        ASSERT_GT(clip.w, 0.0f);
        EXPECT_TRUE(near(clip.getVec3f() * (1.0f / clip.w), c.ndc, 1e-5f)) << ::testing::PrintToString(c.eye);
    }
}

TEST(zeMatrix44f, PerspectiveProjectionOfAFrustum)
{
    // Asymmetric frustum: x from 0 to 2 and y from -1 to 3 at the near plane 2, far plane 6.
    zeMatrix44f p;
    p.makePerspectiveProjection(0, 2, -1, 3, 2, 6);
    // From the frustum: 2·2/(2-0) = 2 and 2·2/(3+1) = 1 on the diagonal, (2+0)/(2-0) = 1 and
    // (3-1)/(3+1) = 0.5 for the offset, then -(6+2)/(6-2) = -2 and -2·6·2/(6-2) = -6 for depth.
    EXPECT_EQ(p, zeMatrix44f({2, 0, 0, 0}, {0, 1, 0, 0}, {1, 0.5f, -2, -1}, {0, 0, -6, 0}));
    expectCorners(p, {Corner{{0, -1, -2}, {-1, -1, -1}}, Corner{{2, 3, -2}, {1, 1, -1}},
                      Corner{{0, 9, -6}, {-1, 1, 1}}, Corner{{6, -3, -6}, {1, -1, 1}}});
    // The eye looks down -z: a point behind it gets a negative w.
    zeVec4f behind(0, 0, 1, 1);
    EXPECT_LT(behind.transform(p).w, 0.0f);
}

TEST(zeMatrix44f, PerspectiveProjectionFromFieldsOfView)
{
    // 90 degrees across, aspect 2: tan(fovX / 2) = 1 and tan(fovY / 2) = 0.5.
    zeMatrix44f fromX;
    // The 123 is a deliberate nonsense fovY: with a non-negative fovX it must have no effect. The
    // half extents are 1 × 0.5 at distance 1 and 10 × 5 at distance 10.
    fromX.makePerspectiveProjectionRadians(kHalfPi, 123.0f, 2.0f, 1, 10);
    expectCorners(fromX, {Corner{{-1, -0.5f, -1}, {-1, -1, -1}}, Corner{{1, 0.5f, -1}, {1, 1, -1}},
                          Corner{{10, 5, -10}, {1, 1, 1}}, Corner{{-10, 5, -10}, {-1, 1, 1}}});
    // A negative fovX takes fovY: 90 degrees high, aspect 2.
    zeMatrix44f fromY;
    fromY.makePerspectiveProjectionRadians(-1.0f, kHalfPi, 2.0f, 1, 10);
    zeMatrix44f frustum;
    // At near distance 1 the half height is tan(45°) = 1, and the aspect of 2 makes the half width
    // 2.
    frustum.makePerspectiveProjection(-2, 2, -1, 1, 1, 10);
    EXPECT_TRUE(near(fromY, frustum));
}

TEST(zeMatrix44f, OrthographicProjection)
{
    zeMatrix44f p;
    p.makeOrthographicProjection(-2, 2, -1, 1, 1, 5);
    // The scales are 2/4 = 0.5, 2/2 = 1 and -2/(5-1) = -0.5, and the depth offset is -(5+1)/(5-1)
    // = -1.5. w stays 1.
    EXPECT_EQ(p, zeMatrix44f({0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.5f, 0}, {0, 0, -1.5f, 1}));
    // A near plane at 0 is valid here, unlike in a perspective projection, because nothing is
    // divided by the depth.
    p.makeOrthographicProjection(0, 4, 0, 2, 0, 2);
    expectCorners(p, {Corner{{0, 0, 0}, {-1, -1, -1}}, Corner{{4, 2, 0}, {1, 1, -1}}, Corner{{0, 2, -2}, {-1, 1, 1}},
                      Corner{{4, 0, -2}, {1, -1, 1}}});
}

TEST(zeMatrix44f, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ)
{
    struct Case
    {
        zeVec3f eye, target, up;
    };
    // Besides plain views the cases include an up vector of length 2 and a view straight down with
    // x as up, so up needs neither unit length nor a right angle to the view.
    const std::array cases = {Case{{0, 0, 5}, {0, 0, 0}, kY}, Case{{5, 0, 0}, {0, 0, 0}, kY},
                              Case{{3, 4, 5}, {-1, 0, 2}, {0, 2, 0}}, Case{{1, 1, 1}, {1, -4, 1}, kX}};
    for (const Case& c : cases)
    {
        zeMatrix44f v;
        ASSERT_TRUE(v.makeLookAt(c.eye, c.target, c.up));
        EXPECT_TRUE(near(point(v, c.eye), {0, 0, 0}));
        EXPECT_TRUE(near(point(v, c.target), {0, 0, -(c.target - c.eye).length()}));
        // Up stays in the upper half of the screen's vertical plane.
        const zeVec3f up = vector(v, c.up);
        EXPECT_NEAR(up.x, 0.0f, 1e-5f);
        EXPECT_GT(up.y, 0.0f);
        // A determinant of 1 excludes mirroring and scaling, which the checks on eye, target and
        // up could miss.
        EXPECT_NEAR(v.determinant(), 1.0f, 1e-5f);
        zeMatrix44f alongDirection;
        ASSERT_TRUE(alongDirection.makeLookAtDirection(c.eye, c.target - c.eye, c.up));
        EXPECT_TRUE(near(alongDirection, v));
    }
    zeMatrix44f v;
    v.makeLookAt({0, 0, 5}, {0, 0, 0}, kY);
    EXPECT_EQ(v, translation({0, 0, -5}));
    // Looking down -x from +x, the world's -z is on the right.
    v.makeLookAt({5, 0, 0}, {0, 0, 0}, kY);
    EXPECT_TRUE(near(point(v, {5, 0, -1}), kX));
}

TEST(zeMatrix44f, LookAtRefusesADegenerateView)
{
    struct Case
    {
        zeVec3f eye, target, up;
    };
    // In these cases no sideways axis can be built: the eye coincides with the target, up runs
    // along or against the view direction, or up is zero. The cross product that would give the
    // axis vanishes.
    const std::array cases = {Case{{1, 2, 3}, {1, 2, 3}, kY}, Case{{0, 0, 0}, {0, 5, 0}, kY},
                              Case{{0, 0, 0}, {0, 5, 0}, -kY}, Case{{0, 0, 0}, {0, 0, -1}, {0, 0, 0}}};
    for (const Case& c : cases)
    {
        zeMatrix44f v = kDense;
        EXPECT_FALSE(v.makeLookAt(c.eye, c.target, c.up));
        EXPECT_EQ(v, kDense);
    }
}

TEST(zeMatrix44f, TransformArrays)
{
    const zeMatrix44f m = affine();
    const std::array<zeVec3f, 3> source = {zeVec3f{1, 2, 3}, zeVec3f{-4, 0, 0.5f}, zeVec3f{0, 0, 0}};
    std::array<zeVec3f, 3> points{};
    std::array<zeVec3f, 3> vectors{};
    m.transformPoints(source.data(), points.data(), 3);
    m.transformVectors(source.data(), vectors.data(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(points[i], point(m, source[i]));
        EXPECT_EQ(vectors[i], vector(m, source[i]));
        // A point and a vector with the same components differ after the transformation by the
        // translation alone, here (4, -5, 6).
        EXPECT_TRUE(near(points[i] - vectors[i], m.getTranslation()));
    }
    std::array<zeVec3f, 3> inPlace = source;
    // Source and destination are the same array, so all three components of an element must be
    // read before the first is written.
    m.transformPoints(inPlace.data(), inPlace.data(), 3);
    EXPECT_EQ(inPlace, points);
}

} // namespace
} // namespace Qel::Math
