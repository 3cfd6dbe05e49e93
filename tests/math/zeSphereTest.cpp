/*
 * Tests the bounding sphere: growing it by points, spheres and boxes, transforming it, and
 * intersecting it with spheres and rays. Spheres are reference-counted objects, obtained from
 * _instantiateRef and held in smart pointers. A new sphere is empty, and so is one set with a
 * negative radius, while radius 0 is a single point. Growth and transformation are judged by
 * containment of sample points as well as by exact centre and radius, so a result that is too
 * small or too loose is noticed.
 */
#include <zesg/platform/math/zeSphere.h>

#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeRay.h>
#include <zesg/platform/math/zeScalarFunctions.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Qel::Math {
namespace {

using test::near;

zeSmartPointer<zeSphere> makeSphere(const zeVec3f& center, float radius)
{
    zeSmartPointer<zeSphere> sphere = zeSphere::_instantiateRef();
    sphere->set(center, radius);
    return sphere;
}

// Points spread over the surface of the sphere (center, radius).
std::vector<zeVec3f> surface(const zeVec3f& center, float radius)
{
    std::vector<zeVec3f> points;
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j <= 12; ++j)
        {
            // Both angles advance in steps of 15 degrees. phi runs from 0 to pi inclusive, so the
            // two poles are among the samples.
            const float theta = 2 * kZEPi * i / 24, phi = kZEPi * j / 12;
            points.push_back(center + radius * zeVec3f(std::sin(phi) * std::cos(theta),
                                                       std::sin(phi) * std::sin(theta), std::cos(phi)));
        }
    return points;
}

bool holds(const zeSphere& sphere, const zeVec3f& p, float slack = 1e-4f)
{
    // The slack is relative for large spheres and absolute for small ones; without the absolute
    // part a sphere of radius 0 would have no margin at all.
    return (p - sphere.getCenter()).length() <= sphere.getRadius() * (1 + slack) + slack;
}

TEST(zeSphere, EmptyAndExtend)
{
    zeSmartPointer<zeSphere> sphere = zeSphere::_instantiateRef();
    EXPECT_TRUE(sphere->isEmpty()) << "a new sphere is empty";
    // Moving an empty sphere must not turn it into a sphere with contents.
    sphere->transform(test::translation({1, 2, 3}));
    EXPECT_TRUE(sphere->isEmpty());
    zeVec3f min, max;
    sphere->getBoundingBox(min, max);
    // The box of an empty sphere is inverted, with its minimum above its maximum.
    EXPECT_GT(min.x, max.x);

    sphere->extendBy(zeVec3f(1, 0, 0));
    EXPECT_EQ(sphere->getCenter(), zeVec3f(1, 0, 0));
    EXPECT_EQ(sphere->getRadius(), 0.0f) << "a single point";
    sphere->extendBy(zeVec3f(5, 0, 0));
    // The two points 1 and 5 on the x axis become the ends of a diameter: centre 3, radius 2.
    EXPECT_EQ(sphere->getCenter(), zeVec3f(3, 0, 0));
    EXPECT_EQ(sphere->getRadius(), 2.0f);
    sphere->extendBy(zeVec3f(3, 1, 0));
    EXPECT_EQ(sphere->getRadius(), 2.0f) << "a point inside changes nothing";

    // The smallest sphere holding both: from the far side of one to the far side of the other.
    sphere->extendBy(*makeSphere({3, 10, 0}, 1));
    // Along y the first sphere reaches down to -2 and the second up to 11, which gives a diameter
    // of 13, a radius of 6.5 and a centre at 4.5.
    EXPECT_TRUE(near(sphere->getCenter(), {3, 4.5f, 0}));
    EXPECT_FLOAT_EQ(sphere->getRadius(), 6.5f);
    sphere->extendBy(*makeSphere({3, 4, 0}, 20));
    EXPECT_EQ(sphere->getRadius(), 20.0f) << "an enclosing sphere replaces it";
    sphere->extendBy(*makeSphere({}, -1));
    EXPECT_EQ(sphere->getRadius(), 20.0f) << "an empty sphere adds nothing";

    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    // The box lies outside the sphere, which ends at x = 23, so the sphere has to grow.
    box->set({30, 0, 0}, {32, 2, 2});
    sphere->extendBy(*box);
    for (const zeVec3f& corner : {box->getMin(), box->getMax(), zeVec3f(30, 2, 0), zeVec3f(32, 0, 2)})
        EXPECT_TRUE(holds(*sphere, corner));
    EXPECT_TRUE(holds(*sphere, {3, 4, 20})) << "and what it held before";
}

TEST(zeSphere, TransformEnclosesTheImage)
{
    struct Case
    {
        const char* what;
        zeMatrix44f m;
        float stretch;
    };
    zeMatrix44f similarity = test::rotation(0.7f, {1, 2, -1});
    similarity.preScale({3, 3, 3}).setTranslation({1, -2, 4});
    const zeMatrix44f turn = test::rotation(1.3f, {0, 1, 1});
    // Scaling before and after the turn gives matrices with different row lengths but the same
    // largest stretch, 4. A radius derived from row lengths alone would be wrong for one of them.
    const zeMatrix44f scale = zeMatrix44f().makeScale({0.5f, 4, 2});
    zeMatrix44f sheared;
    // The longest row has length sqrt(2), which would give a radius of 2.83. The true stretch of
    // 1.618 needs 3.24.
    sheared.m[4] = 1;  // y leans along x: the largest stretch is the golden ratio
    const std::vector<Case> cases = {
        {"similarity", similarity, 3},
        {"non-uniform scale then turn", test::product(scale, turn), 4},
        {"turn then non-uniform scale", test::product(turn, scale), 4},
        {"shear", sheared, 0.5f * (1 + std::sqrt(5.0f))},
        {"flattening", zeMatrix44f().makeScale({0, 2, 0}), 2},
    };
    const zeVec3f center(1, 2, 3);
    for (const Case& c : cases)
    {
        zeSmartPointer<zeSphere> sphere = makeSphere(center, 2);
        sphere->transform(c.m);
        // A copy is needed because transformPoint changes its object; the sample points below are
        // loop copies for the same reason.
        zeVec3f moved = center;
        EXPECT_TRUE(near(sphere->getCenter(), moved.transformPoint(c.m), 1e-4f)) << c.what;
        EXPECT_NEAR(sphere->getRadius(), 2 * c.stretch, 1e-4f) << c.what;
        for (zeVec3f p : surface(center, 2))
            EXPECT_TRUE(holds(*sphere, p.transformPoint(c.m))) << c.what;
    }
}

TEST(zeSphere, IntersectionsAtTheSurface)
{
    const zeSmartPointer<zeSphere> unit = makeSphere({0, 0, 0}, 1);
    // Contact counts as intersection: the distance 3 equals 1 + 2, while a radius of 1.99 leaves a
    // gap of 0.01.
    EXPECT_TRUE(unit->intersect(*makeSphere({3, 0, 0}, 2))) << "touching";
    EXPECT_FALSE(unit->intersect(*makeSphere({3, 0, 0}, 1.99f)));
    EXPECT_TRUE(unit->intersect(*makeSphere({0.1f, 0, 0}, 0.1f))) << "inside";
    // Distance and radius sum are both 0 here, so the comparison has to include equality.
    EXPECT_TRUE(makeSphere({2, 2, 2}, 0)->intersect(*makeSphere({2, 2, 2}, 0))) << "the same point";

    struct Case
    {
        const char* what;
        zeRay ray;
        bool meets;
        float distance;
    };
    // A ray from z = 5 reaches the surface at z = 1 after 4 units, so a length of 4 meets it and
    // 3.99 does not. A start inside reports distance 0 even when the ray is too short to reach the
    // surface.
    const std::vector<Case> cases = {
        {"through the centre", zeRay({0, 0, 5}, {0, 0, -1}), true, 4},
        {"tangent", zeRay({-5, 1, 0}, {1, 0, 0}), true, 5},
        {"just past the side", zeRay({-5, 1.001f, 0}, {1, 0, 0}), false, 0},
        {"from inside", zeRay({0.5f, 0, 0}, {0, 1, 0}, 0.01f), true, 0},
        {"pointing away", zeRay({0, 0, 5}, {0, 0, 1}), false, 0},
        {"ending on the surface", zeRay({0, 0, 5}, {0, 0, -1}, 4), true, 4},
        {"ending short of it", zeRay({0, 0, 5}, {0, 0, -1}, 3.99f), false, 0},
        {"zero direction inside", zeRay({0, 0, 0}, {0, 0, 0}), false, 0},
    };
    for (const Case& c : cases)
    {
        float distance = -1;
        ASSERT_EQ(unit->intersect(c.ray, distance), c.meets) << c.what;
        // The distance is checked for hits only; after a miss its value is left open.
        if (c.meets)
        {
            EXPECT_NEAR(distance, c.distance, 1e-5f) << c.what;
        }
    }
    EXPECT_FALSE(makeSphere({}, -1)->intersect(zeRay({0, 0, 5}, {0, 0, -1}))) << "an empty sphere";
}

} // namespace
} // namespace Qel::Math
