/*
 * Checks the axis-aligned box: how it transforms, what counts as empty, how it grows, and when it
 * meets other boxes, spheres and rays. Most tests run through a table of cases and name the
 * failing case in the message. The transform test compares against cornerBox, which finds the
 * answer the slow way from eight separate points. The tests share only the small builder
 * functions, and each makes its own volumes.
 */
#include <zesg/platform/math/zeAABox.h>

#include <zesg/platform/math/zeRay.h>
#include <zesg/platform/math/zeSphere.h>
#include <zesg/platform/math/zeScalarFunctions.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Qel::Math {
namespace {

using test::near;

// The corners are passed on as given and not sorted; EmptyBoxRules relies on this to build
// inverted boxes.
zeSmartPointer<zeAABox> makeBox(const zeVec3f& min, const zeVec3f& max)
{
    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    box->set(min, max);
    return box;
}

zeSmartPointer<zeSphere> makeSphere(const zeVec3f& center, float radius)
{
    zeSmartPointer<zeSphere> sphere = zeSphere::_instantiateRef();
    sphere->set(center, radius);
    return sphere;
}

// The box of the eight corners, each carried through the matrix on its own.
void cornerBox(const zeVec3f& min, const zeVec3f& max, const zeMatrix44f& m, zeVec3f& low, zeVec3f& high)
{
    // The extents start inverted, low at the large value and high at its negative, so the first
    // corner replaces both.
    low = zeVec3f(zeAABox::kEmptyExtent, zeAABox::kEmptyExtent, zeAABox::kEmptyExtent);
    high = -low;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit of the counter picks the low or high end of one axis. Corner 5, binary 101,
        // takes max.x, min.y and max.z.
        zeVec3f p(corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z);
        p.transformPoint(m);
        low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
}

TEST(zeAABox, TransformGivesTheTightBoxOfTheTransformedCorners)
{
    struct Case
    {
        const char* what;
        zeMatrix44f m;
    };
    zeMatrix44f scaledTurn;
    scaledTurn.makeRotationRadians(0.9f, {1, 2, 3}).preScale({2, 0.5f, 3}).setTranslation({4, -5, 6});
    // A mirror swaps which end of the box is lowest, so a transform that carried min to min and
    // max to max would come out inverted here.
    zeMatrix44f mirrored = test::rotation(2.0f, {0, 1, 1});
    mirrored.preScale({-1, 1, 1});
    zeMatrix44f sheared;
    // These entries lie off the diagonal and have opposite signs, so one axis feeds into another
    // and the corner that gives an extreme changes with the sign.
    sheared.m[4] = 0.75f;
    sheared.m[9] = -1.5f;
    const std::vector<Case> cases = {
        {"identity", zeMatrix44f()},
        {"quarter turn about x", test::rotation(0.5f * kZEPi, {1, 0, 0})},
        {"half turn about y", test::rotation(kZEPi, {0, 1, 0})},
        {"eighth turn about z", test::rotation(0.25f * kZEPi, {0, 0, 1})},
        {"small turn about a skew axis", test::rotation(0.01f, {1, -1, 2})},
        {"large turn about a skew axis", test::rotation(-2.5f, {-3, 1, 0.5f})},
        {"turn, scale and translation", scaledTurn},
        {"mirror", mirrored},
        {"shear", sheared},
        {"translation", test::translation({-7, 8, 0.25f})},
    };
    // The sides differ in length and the box is off centre, so swapped axes or a forgotten centre
    // would show.
    const zeVec3f min(-1, -2, 0.5f), max(3, 1, 2);
    for (const Case& c : cases)
    {
        // transform changes the box in place, so each case starts from a new one.
        zeSmartPointer<zeAABox> box = makeBox(min, max);
        box->transform(c.m);
        zeVec3f low, high;
        cornerBox(min, max, c.m, low, high);
        EXPECT_TRUE(near(box->getMin(), low, 1e-5f)) << c.what;
        EXPECT_TRUE(near(box->getMax(), high, 1e-5f)) << c.what;
    }
}

TEST(zeAABox, EmptyBoxRules)
{
    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    EXPECT_TRUE(box->isEmpty()) << "a new box is empty";
    EXPECT_EQ(box->getCenter(), zeVec3f());

    // Taking the corners of inverted extents one by one, as cornerBox does, would produce a real
    // box, so transform has to treat the empty box apart.
    box->transform(test::product(test::rotation(1.0f, {1, 1, 0}), test::translation({5, 5, 5})));
    EXPECT_TRUE(box->isEmpty()) << "transforming an empty box keeps it empty";

    zeSmartPointer<zeAABox> full = makeBox({0, 0, 0}, {1, 2, 3});
    full->extendBy(*box);
    EXPECT_EQ(full->getMin(), zeVec3f(0, 0, 0));
    EXPECT_EQ(full->getMax(), zeVec3f(1, 2, 3)) << "extending by an empty box changes nothing";
    full->extendBy(*makeSphere({}, -1));
    EXPECT_EQ(full->getMax(), zeVec3f(1, 2, 3)) << "nor by an empty sphere";

    // Both orders are tried because each volume runs its own intersect. An empty box does not even
    // meet itself.
    EXPECT_FALSE(box->intersect(*full));
    EXPECT_FALSE(full->intersect(*box));
    EXPECT_FALSE(box->intersect(*box));
    EXPECT_FALSE(box->intersect(*makeSphere({}, 5)));
    EXPECT_FALSE(makeSphere({}, 5)->intersect(*box));
    EXPECT_FALSE(box->intersect(zeRay({0, 0, 5}, {0, 0, -1})));

    // The box is still empty here, as none of the checks above may alter it.
    box->extendBy(*full);
    EXPECT_EQ(box->getMin(), zeVec3f(0, 0, 0));
    EXPECT_EQ(box->getMax(), zeVec3f(1, 2, 3)) << "an empty box extended by a box becomes that box";

    box->empty();
    // Minimum and maximum coincide after one point. Emptiness therefore means an inverted axis,
    // not a size of zero.
    box->extendBy(zeVec3f(4, -1, 2));
    EXPECT_FALSE(box->isEmpty()) << "a single point is a box";
    EXPECT_EQ(box->getMin(), zeVec3f(4, -1, 2));
    EXPECT_EQ(box->getMax(), zeVec3f(4, -1, 2));

    EXPECT_TRUE(makeBox({0, 1, 0}, {1, 0, 1})->isEmpty()) << "inverted on one axis";
    // Comparisons with NaN are false, so a test for min > max alone would call this box filled.
    EXPECT_TRUE(makeBox({0, 0, NAN}, {1, 1, 1})->isEmpty());
}

TEST(zeAABox, ExtendByPointsAndVolumes)
{
    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    // No single point supplies a whole corner: the minimum takes x from the second point and z
    // from the first.
    for (const zeVec3f& p : {zeVec3f(1, 5, -2), zeVec3f(-3, 0, 0), zeVec3f(2, 2, 7)})
        box->extendBy(p);
    EXPECT_EQ(box->getMin(), zeVec3f(-3, 0, -2));
    EXPECT_EQ(box->getMax(), zeVec3f(2, 5, 7));
    EXPECT_EQ(box->getCenter(), zeVec3f(-0.5f, 2.5f, 2.5f));

    // Only y reaches beyond the present box, from 0 down to -1.
    box->extendBy(*makeBox({-1, -1, -1}, {0, 0, 0}));
    EXPECT_EQ(box->getMin(), zeVec3f(-3, -1, -2));
    // The sphere spans 8 to 12 on x and -2 to 2 on y and z. It therefore raises the maximum x to
    // 12 and lowers the minimum y to -2, while z already starts at -2.
    box->extendBy(*makeSphere({10, 0, 0}, 2));
    EXPECT_EQ(box->getMax(), zeVec3f(12, 5, 7)) << "a sphere adds its box";
    EXPECT_EQ(box->getMin(), zeVec3f(-3, -2, -2));
}

TEST(zeAABox, VolumesThatTouchIntersect)
{
    const zeSmartPointer<zeAABox> unit = makeBox({0, 0, 0}, {1, 1, 1});
    struct Case
    {
        const char* what;
        // Held as the base class, so the calls below must find the right test for box or sphere at
        // run time.
        zeSmartPointer<zeVolume> other;
        bool meets;
    };
    // The box corner (1, 1, 1) is offset by (3, 4, 0) from (4, 5, 1), a distance of 5. Radius 5
    // just touches it and 4.99 does not, although that sphere's own bounding box still overlaps
    // the unit box.
    const std::vector<Case> cases = {
        {"overlapping box", makeBox({0.5f, 0.5f, 0.5f}, {2, 2, 2}), true},
        {"box inside", makeBox({0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}), true},
        {"box sharing a face", makeBox({1, 0, 0}, {2, 1, 1}), true},
        {"box sharing a corner", makeBox({1, 1, 1}, {2, 2, 2}), true},
        {"box just apart on z", makeBox({0, 0, 1.0001f}, {1, 1, 2}), false},
        {"sphere touching a face", makeSphere({0.5f, 0.5f, 3}, 2), true},
        {"sphere containing the box", makeSphere({0.5f, 0.5f, 0.5f}, 10), true},
        {"sphere touching a corner", makeSphere({4, 5, 1}, 5), true},
        {"sphere whose box overlaps the corner", makeSphere({4, 5, 1}, 4.99f), false},
        {"sphere inside", makeSphere({0.5f, 0.5f, 0.5f}, 0.1f), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(unit->intersect(*c.other), c.meets) << c.what;
        EXPECT_EQ(c.other->intersect(*unit), c.meets) << c.what << ", tested from the other side";
    }
}

TEST(zeAABox, RaysMeetTheClosedBox)
{
    const zeSmartPointer<zeAABox> box = makeBox({-1, -1, -1}, {1, 1, 1});
    struct Case
    {
        const char* what;
        zeRay ray;
        bool meets;
        float distance;
    };
    // Distances are lengths in space, not multiples of the direction: the slanted ray enters at
    // (0, -1, 0) after one step of (0, 3, 4), which is 5 units. A ray starting inside meets the
    // box at 0 even when, with length 0.1, it ends before reaching a face. A direction of zero
    // meets nothing, not even from inside.
    const std::vector<Case> cases = {
        {"through the middle", zeRay({0, 0, 5}, {0, 0, -1}), true, 4},
        {"from below, slanted", zeRay({0, -4, -4}, {0, 3, 4}), true, 5},
        {"along an edge", zeRay({1, 1, 5}, {0, 0, -1}), true, 4},
        {"through a corner", zeRay({2, 2, 2}, {-1, -1, -1}), true, std::sqrt(3.0f)},
        {"parallel within a face", zeRay({-5, 1, 0}, {1, 0, 0}), true, 4},
        {"parallel just outside a face", zeRay({-5, 1.0001f, 0}, {1, 0, 0}), false, 0},
        {"from inside", zeRay({0.5f, 0, 0}, {1, 0, 0}, 0.1f), true, 0},
        {"pointing away", zeRay({0, 0, 5}, {0, 0, 1}), false, 0},
        {"ending on the face", zeRay({0, 0, 5}, {0, 0, -1}, 4), true, 4},
        {"ending short of it", zeRay({0, 0, 5}, {0, 0, -1}, 3.99f), false, 0},
        {"missing beside it", zeRay({0, 1.5f, 5}, {0, 0, -1}), false, 0},
        {"zero direction inside", zeRay({0, 0, 0}, {0, 0, 0}), false, 0},
    };
    for (const Case& c : cases)
    {
        float distance = -1;
        ASSERT_EQ(box->intersect(c.ray, distance), c.meets) << c.what;
        // The distance is compared for hits only; the zeros in the rows that miss are not looked
        // at.
        if (c.meets)
        {
            EXPECT_NEAR(distance, c.distance, 1e-5f) << c.what;
        }
    }
}

} // namespace
} // namespace Qel::Math
