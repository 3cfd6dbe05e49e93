/*
 * Tests a ray made of an origin, a unit direction and a length: its construction, its behaviour
 * under a matrix, and a triangle hit found in a local space. The last test follows the usual path:
 * invert the world matrix, take the ray into local space, intersect there and bring the hit point
 * back.
 */
#include <zesg/platform/math/zeRay.h>

#include <zesg/platform/math/zeIntersect.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace Qel::Math {
namespace {

using test::near;

TEST(zeRay, StoresAUnitDirection)
{
    const zeRay ray({1, 2, 3}, {0, 0, 5}, 10);
    EXPECT_EQ(ray.getDirection(), zeVec3f(0, 0, 1));
    EXPECT_EQ(ray.getLength(), 10.0f);
    // Distances count along the normalised direction: 2 units from (1, 2, 3) give z = 5, whereas
    // the direction as passed would give 13.
    EXPECT_EQ(ray.getPoint(2), zeVec3f(1, 2, 5));
    EXPECT_EQ(zeRay().getLength(), zeRay::kUnbounded);
}

TEST(zeRay, TransformKeepsTheEndPoints)
{
    zeMatrix44f turned;
    turned.makeRotationRadians(1.1f, {1, -1, 2}).setTranslation({5, 0, -2});
    zeMatrix44f stretched;
    stretched.makeScale({2, 0.5f, 3}).setTranslation({-1, 1, 1});
    const std::array cases = {turned, stretched, zeMatrix44f().makeScale({4, 4, 4})};
    const zeRay ray({1, 2, 3}, {1, 1, -1}, 6);
    for (const zeMatrix44f& m : cases)
    {
        zeRay moved = ray;
        // The length has to follow the scale along the ray: under the uniform scale of 4 it grows
        // from 6 to 24.
        moved.transform(m);
        zeVec3f start = ray.getOrigin();
        zeVec3f end = ray.getPoint(ray.getLength());
        EXPECT_TRUE(near(moved.getOrigin(), start.transformPoint(m), 1e-5f));
        EXPECT_TRUE(near(moved.getPoint(moved.getLength()), end.transformPoint(m), 1e-4f));
        EXPECT_NEAR(moved.getDirection().length(), 1.0f, 1e-6f);
    }
    zeRay unbounded({0, 0, 0}, {1, 0, 0});
    // The unbounded marker must not be scaled like an ordinary length.
    EXPECT_EQ(unbounded.transform(zeMatrix44f().makeScale({3, 3, 3})).getLength(), zeRay::kUnbounded);
}

TEST(zeRay, HitInALocalSpace)
{
    // A face of a unit cube centred at the origin of a space placed at (10, 0, 0), met by a world
    // ray from (10, 0, -5) along +z; the face's corners run counter-clockwise seen from -z.
    const zeMatrix44f world = zeMatrix44f().setTranslation({10, 0, 0});
    zeMatrix44f toLocal;
    ASSERT_TRUE(toLocal.invertAffine(world));
    const zeRay worldRay({10, 0, -5}, {0, 0, 1});
    zeRay local = worldRay;
    local.transform(toLocal);
    zeVec3f point, normal;
    const float t = zeIntersect::intersectRay(local, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                              {0.5f, 0.5f, -0.5f}, point, normal, zeRay::ISET_FRONT);
    // In local space the ray starts at (0, 0, -5) and meets the face at z = -0.5, a distance of
    // 4.5.
    EXPECT_FLOAT_EQ(t, 4.5f);
    EXPECT_EQ(point, zeVec3f(0, 0, -0.5f));
    EXPECT_EQ(normal, zeVec3f(0, 0, -1));
    // transformPoint overwrites point, so the distance below is measured in world space; it equals
    // t because the world matrix only translates.
    EXPECT_EQ(point.transformPoint(world), zeVec3f(10, 0, -0.5f));
    EXPECT_FLOAT_EQ((worldRay.getOrigin() - point).length(), 4.5f);
}

} // namespace
} // namespace Qel::Math
