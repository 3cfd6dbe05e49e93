/*
 * Checks the vector types, their colour packing and the arc cosine against values worked out by
 * hand. Many results that floats hold exactly are compared with EXPECT_EQ, rounded ones with near
 * or a float tolerance. Calls such as normalize, lerp and unpackColor write into the vector they
 * are called on and also return a value, so a test that reuses one vector reads its latest result.
 * The tests share nothing but the three constant axes.
 */
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeScalarFunctions.h>
#include <zesg/platform/math/zeVec2f.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec4f.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Qel::Math {
namespace {

using test::near;

constexpr zeVec3f kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

TEST(zeVec3f, IsAPlainValueType)
{
    EXPECT_TRUE(std::is_trivially_copyable_v<zeVec2f>);
    EXPECT_TRUE(std::is_trivially_copyable_v<zeVec3f>);
    EXPECT_TRUE(std::is_trivially_copyable_v<zeVec4f>);
    EXPECT_EQ(sizeof(zeVec3f), 3 * sizeof(float));
    EXPECT_EQ(zeVec3f(), zeVec3f(0, 0, 0));
    zeVec3f v(4, 5, 6);
    v[1] = 7;
    EXPECT_EQ(v, zeVec3f(4, 7, 6));
    EXPECT_EQ(v[2], 6.0f);
}

TEST(zeVec3f, NormalizeReturnsTheFormerLength)
{
    zeVec3f v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.normalize(), 5.0f);
    EXPECT_TRUE(near(v, {0.6f, 0, 0.8f}));
    // A zero vector has no direction: normalize returns 0 and leaves it at zero instead of
    // dividing by its length.
    zeVec3f zero;
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, zeVec3f());
    zeVec2f flat(0, -2);
    EXPECT_FLOAT_EQ(flat.normalize(), 2.0f);
    EXPECT_EQ(flat, zeVec2f(0, -1));
    zeVec4f four(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(four.normalize(), 2.0f);
    EXPECT_EQ(four, zeVec4f(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(zeVec3f, CrossIsRightHanded)
{
    EXPECT_EQ(kX.cross(kY), kZ);
    EXPECT_EQ(kY.cross(kZ), kX);
    EXPECT_EQ(kZ.cross(kX), kY);
    EXPECT_EQ(kY.cross(kX), -kZ);
    // The product is (6.5, -10, 4.5); its dot product with a is 6.5 - 20 + 13.5 = 0 and with b it
    // is -13 - 5 + 18 = 0.
    const zeVec3f a(1, 2, 3), b(-2, 0.5f, 4);
    EXPECT_FLOAT_EQ(a.cross(b).dot(a), 0.0f);
    EXPECT_FLOAT_EQ(a.cross(b).dot(b), 0.0f);
}

TEST(zeVec3f, Angle)
{
    struct Case
    {
        zeVec3f a, b;
        float expected;
    };
    // Lengths must not matter, so some vectors are not unit length: for (0, 2, 0) and (0, -1, 1)
    // the cosine is -2 / (2 · √2), which is 135 degrees. A zero vector has no angle, and 0 is
    // expected for it.
    const std::array cases = {
        Case{kX, kY, kZEPi / 2},
        Case{kX, {3, 0, 0}, 0},
        Case{kX, -kX, kZEPi},
        Case{kX, {1, 1, 0}, kZEPi / 4},
        Case{{0, 2, 0}, {0, -1, 1}, 3 * kZEPi / 4},
        // nearly parallel, where an arc cosine of the dot product would give 0
        Case{kX, {1, 1e-4f, 0}, 1e-4f},
        Case{kX, {0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.a.angle(c.b), c.expected, 1e-6f)
            << ::testing::PrintToString(c.a) << " " << ::testing::PrintToString(c.b);
}

TEST(zeVec3f, LerpAndBezier)
{
    const zeVec3f p0(0, 0, 0), c0(1, 2, 0), c1(3, 2, 1), p1(4, 0, 2);
    zeVec3f v;
    EXPECT_EQ(v.lerp(0, p0, p1), p0);
    EXPECT_EQ(v.lerp(1, p0, p1), p1);
    EXPECT_EQ(v.lerp(0.25f, p0, p1), zeVec3f(1, 0, 0.5f));
    EXPECT_EQ(v.bezierInterpolate(0, p0, c0, c1, p1), p0);
    EXPECT_EQ(v.bezierInterpolate(1, p0, c0, c1, p1), p1);
    for (float f : {0.3f, 0.5f, 0.8f})
    {
        // de Casteljau's construction.
        zeVec3f a, b, c, d, e, expected;
        a.lerp(f, p0, c0);
        b.lerp(f, c0, c1);
        c.lerp(f, c1, p1);
        d.lerp(f, a, b);
        e.lerp(f, b, c);
        expected.lerp(f, d, e);
        EXPECT_TRUE(near(v.bezierInterpolate(f, p0, c0, c1, p1), expected)) << f;
    }
    zeVec2f flat;
    EXPECT_EQ(flat.lerp(0.5f, {0, 2}, {2, 4}), zeVec2f(1, 3));
    zeVec4f four;
    EXPECT_EQ(four.lerp(0.5f, {0, 2, 4, 6}, {2, 4, 6, 8}), zeVec4f(1, 3, 5, 7));
}

TEST(zeVec3f, NormalFollowsTheWinding)
{
    zeVec3f n;
    EXPECT_EQ(n.makeNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), kZ);
    EXPECT_EQ(n.makeNormal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), -kZ);
    // The edges (0, 10, 0) and (0, 0, 30) have the cross product (300, 0, 0), so a result of kX
    // shows that the normal is scaled to unit length.
    EXPECT_TRUE(near(n.makeNormal({1, 1, 1}, {1, 11, 1}, {1, 1, 31}), kX));
    // Points on one line span no plane, and the normal comes out as zero.
    EXPECT_EQ(n.makeNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), zeVec3f());
}

TEST(zeVec3f, PointsMoveVectorsDoNot)
{
    zeMatrix44f m;
    // The turn takes (1, 0, 0) to (0, 1, 0); a point then gets the translation and lands on (10,
    // 21, 30), while a vector skips it.
    m.makeRotationRadians(kZEPi / 2, kZ).setTranslation({10, 20, 30});
    zeVec3f p(1, 0, 0);
    EXPECT_TRUE(near(p.transformPoint(m), {10, 21, 30}));
    zeVec3f v(1, 0, 0);
    EXPECT_TRUE(near(v.transformVector(m), {0, 1, 0}));
}

TEST(zeVec4f, ColorPacksAsArgb)
{
    struct Case
    {
        zeVec4f color;
        std::uint32_t packed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are rounded to the nearest byte: 0.25 · 255 = 63.75 becomes 0x40, 0.75 · 255 =
    // 191.25 becomes 0xBF, and the tie 0.5 · 255 = 127.5 goes up to 0x80.
    const std::array cases = {
        Case{{0, 0, 0, 1}, 0xFF000000u},
        Case{{1, 0, 0, 1}, 0xFFFF0000u},
        Case{{0, 1, 0, 0}, 0x0000FF00u},
        Case{{0, 0, 1, 0.5f}, 0x800000FFu},
        Case{{0.25f, 0.75f, 0.0f, 1.0f}, 0xFF40BF00u},
        // out of range and NaN components are clamped
        Case{{2, -1, nan, 7}, 0xFFFF0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.packColor(), c.packed) << ::testing::PrintToString(c.color);
    zeVec4f unpacked;
    unpacked.unpackColor(0x80FF4000u);
    EXPECT_TRUE(near(unpacked.getVec3f(), {1, 64 / 255.0f, 0}, 1e-7f));
    EXPECT_FLOAT_EQ(unpacked.w, 128 / 255.0f);
}

TEST(zeVec4f, EveryByteSurvivesUnpackAndPack)
{
    for (std::uint32_t b = 0; b < 256; ++b)
    {
        // Each channel runs through all 256 values, blue too because 7 is odd, but in a different
        // order, so swapped channels show up: b = 1 gives 0x01FE5B07.
        const std::uint32_t packed = b << 24 | (255 - b) << 16 | (b ^ 0x5Au) << 8 | (b * 7 & 0xFFu);
        EXPECT_EQ(zeVec4f().unpackColor(packed).packColor(), packed);
    }
}

TEST(zeScalarFunctions, ArcCosineClampsRoundingOverflow)
{
    // Rounding can push the dot product of unit vectors just past 1, where a plain arc cosine
    // gives NaN; the clamp turns that into 0 or π.
    EXPECT_EQ(zeAcosf(1.0000001f), 0.0f);
    EXPECT_FLOAT_EQ(zeAcosf(-1.0000001f), kZEPi);
    EXPECT_FLOAT_EQ(zeAcosf(0.5f), kZEPi / 3);
}

} // namespace
} // namespace Qel::Math
