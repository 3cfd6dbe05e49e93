/*
 * Checks the intersection of a ray with a triangle: which points count as inside, which face is
 * met, where the ray ends, and whether a shared edge leaves a gap. The tests go through cast,
 * which fills the outputs with a marker value before the call and gathers the results in a Probe.
 * A distance below zero means a miss and zero or more a hit. By default cast uses the triangle
 * drawn below and accepts its front face only.
 */
#include <zesg/platform/math/zeIntersect.h>

#include <zesg/platform/math/zeMatrix44f.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace Qel::Math {
namespace {

using test::near;

// The triangle of the tests, in the plane z = 0, counter-clockwise seen from +z:
//
//   y
//   1  v2
//      |  `.
//      |     `.
//   0  v0------v1   x
//      0       1
const zeVec3f kV0(0, 0, 0), kV1(1, 0, 0), kV2(0, 1, 0);

constexpr zeVec3f kDown(0, 0, -1), kUp(0, 0, 1);

// Far from every point and unit normal that the triangle above can give, so a write to an output
// shows.
const zeVec3f kUntouched(99, 99, 99);

// The point and normal hold results only when distance is not negative; after a miss they keep the
// marker.
struct Probe
{
    float distance;
    zeVec3f point;
    zeVec3f normal;
};

Probe cast(const zeRay& ray, zeRay::ISET_SIDES sides = zeRay::ISET_FRONT, const zeVec3f& v0 = kV0,
           const zeVec3f& v1 = kV1, const zeVec3f& v2 = kV2)
{
    Probe p{0, kUntouched, kUntouched};
    p.distance = zeIntersect::intersectRay(ray, v0, v1, v2, p.point, p.normal, sides);
    return p;
}

// A ray straight down onto the plane from height 1 above (x, y).
zeRay downAt(float x, float y) { return zeRay({x, y, 1}, kDown); }

TEST(zeIntersect, InsideEdgesAndCornersHitOutsideMisses)
{
    struct Case
    {
        float x, y;
        bool hit;
    };
    // Edges and corners belong to the triangle. The slanted edge is x + y = 1, so (0.5, 0.5) hits
    // while (0.501, 0.5), with a sum of 1.001, misses.
    const std::array cases = {
        Case{0.25f, 0.25f, true},   Case{0.5f, 0, true},        Case{0, 0.5f, true},
        Case{0.5f, 0.5f, true},     Case{0, 0, true},           Case{1, 0, true},
        Case{0, 1, true},           Case{0.5f, -1e-3f, false},  Case{-1e-3f, 0.5f, false},
        Case{0.501f, 0.5f, false},  Case{1.001f, 0, false},     Case{2, 2, false},
    };
    for (const Case& c : cases)
    {
        const Probe p = cast(downAt(c.x, c.y));
        if (c.hit)
        {
            // The rays start at height 1 and run straight down, so each hit lies at distance 1.
            EXPECT_FLOAT_EQ(p.distance, 1.0f) << c.x << ", " << c.y;
            EXPECT_TRUE(near(p.point, {c.x, c.y, 0}));
            EXPECT_EQ(p.normal, kUp);
        }
        else
        {
            EXPECT_LT(p.distance, 0.0f) << c.x << ", " << c.y;
            // A miss leaves the outputs alone.
            EXPECT_EQ(p.point, kUntouched);
            EXPECT_EQ(p.normal, kUntouched);
        }
    }
}

TEST(zeIntersect, SideSelection)
{
    // Both rays pass through the same inner point, so only the side they come from decides the
    // outcome.
    const zeRay fromFront({0.25f, 0.25f, 1}, kDown);
    const zeRay fromBack({0.25f, 0.25f, -1}, kUp);
    struct Case
    {
        zeRay ray;
        zeRay::ISET_SIDES sides;
        bool hit;
    };
    const std::array cases = {
        Case{fromFront, zeRay::ISET_FRONT, true}, Case{fromFront, zeRay::ISET_BACK, false},
        Case{fromFront, zeRay::ISET_BOTH, true},  Case{fromBack, zeRay::ISET_FRONT, false},
        Case{fromBack, zeRay::ISET_BACK, true},   Case{fromBack, zeRay::ISET_BOTH, true},
    };
    for (const Case& c : cases)
    {
        const Probe p = cast(c.ray, c.sides);
        EXPECT_EQ(p.distance >= 0.0f, c.hit) << "sides " << c.sides << " from z " << c.ray.getOrigin().z;
        // The normal is that of the front face whichever face was met.
        if (c.hit)
        {
            EXPECT_EQ(p.normal, kUp);
        }
    }
    // Reversing the winding swaps the faces.
    EXPECT_LT(cast(fromFront, zeRay::ISET_FRONT, kV0, kV2, kV1).distance, 0.0f);
    // The normal follows the winding: with the last two corners swapped, the cross product of the
    // edges, y by x, points to -z.
    EXPECT_EQ(cast(fromFront, zeRay::ISET_BACK, kV0, kV2, kV1).normal, kDown);
}

TEST(zeIntersect, MissesAlongTheRay)
{
    struct Case
    {
        const char* what;
        zeRay ray;
    };
    // The optional third argument of a ray is its length; 0.999 stops just short of the plane, 1
    // away.
    const std::array cases = {
        Case{"parallel above the plane", zeRay({-1, 0.25f, 0.5f}, {1, 0, 0})},
        Case{"parallel within the plane", zeRay({-1, 0.25f, 0}, {1, 0, 0})},
        Case{"triangle behind the origin", zeRay({0.25f, 0.25f, -1}, kDown)},
        Case{"triangle beyond the length", zeRay({0.25f, 0.25f, 1}, kDown, 0.999f)},
        Case{"zero direction", zeRay({0.25f, 0.25f, 1}, {0, 0, 0})},
    };
    // Both sides are accepted here, so a miss cannot be put down to the face.
    for (const Case& c : cases)
        EXPECT_LT(cast(c.ray, zeRay::ISET_BOTH).distance, 0.0f) << c.what;
    // The three corners lie on the line y = x and enclose no area. The ray passes exactly through
    // that line and must still miss.
    EXPECT_LT(cast(downAt(0.25f, 0.25f), zeRay::ISET_BOTH, {0, 0, 0}, {1, 1, 0}, {2, 2, 0}).distance, 0.0f)
        << "degenerate triangle";
    EXPECT_FLOAT_EQ(cast(zeRay({0.25f, 0.25f, 1}, kDown, 1.0f)).distance, 1.0f) << "the length is inclusive";
    // A hit at distance zero is valid, which is why hits are tested with >= 0 and not > 0.
    EXPECT_FLOAT_EQ(cast(zeRay({0.25f, 0.25f, 0}, kDown)).distance, 0.0f) << "origin on the triangle";
}

TEST(zeIntersect, DistanceAlongAnObliqueRay)
{
    // From (3.25, 0.25, 4) towards (0.25, 0.25, 0): five units away.
    const Probe p = cast(zeRay({3.25f, 0.25f, 4}, {-3, 0, -4}));
    // The direction (-3, 0, -4) is itself 5 long. A distance counted in multiples of it would be
    // 1, so this pins the result to units of space.
    EXPECT_FLOAT_EQ(p.distance, 5.0f);
    EXPECT_TRUE(near(p.point, {0.25f, 0.25f, 0}));
}

TEST(zeIntersect, RayThroughASharedEdgeMeetsTheMesh)
{
    // A unit quad split along its diagonal, tilted and moved so that the arithmetic is inexact:
    //
    //   c3----c2
    //   |   / |
    //   | /   |
    //   c0----c1
    zeMatrix44f place;
    place.makeRotationRadians(0.7f, {1, 2, 3}).setTranslation({0.3f, -1.7f, 2.9f});
    std::array<zeVec3f, 4> c = {zeVec3f{0, 0, 0}, zeVec3f{1, 0, 0}, zeVec3f{1, 1, 0}, zeVec3f{0, 1, 0}};
    // Source and destination are the same array, so the corners are moved in place.
    place.transformPoints(c.data(), c.data(), 4);
    // Every (s, s) lies on the diagonal from c0 to c2, the edge both triangles share.
    for (float s : {0.1f, 0.2f, 1 / 3.0f, 0.4567f, 0.7f, 0.9f})
    {
        zeVec3f origin(s, s, 1);
        zeVec3f direction = kDown;
        // The origin is moved as a point and takes the translation; the direction is turned as a
        // vector and does not.
        zeRay ray(origin.transformPoint(place), direction.transformVector(place));
        // Both triangles list their corners counter-clockwise, so the front face is the right one
        // to ask for in each.
        const bool first = cast(ray, zeRay::ISET_FRONT, c[0], c[1], c[2]).distance >= 0.0f;
        const bool second = cast(ray, zeRay::ISET_FRONT, c[0], c[2], c[3]).distance >= 0.0f;
        // Rounding may place the ray in either triangle or in both. Only missing both is wrong, as
        // the ray would then slip through the mesh.
        EXPECT_TRUE(first || second) << "diagonal at " << s;
    }
}

} // namespace
} // namespace Qel::Math
