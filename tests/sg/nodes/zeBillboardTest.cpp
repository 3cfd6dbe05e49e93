/*
 * Checks the matrix a billboard computes from its parent's transform and the eye's, in each of its
 * four modes, and then what survives saving. The expected rows are worked out by hand: z points
 * towards the eye, y follows the up direction or axis, and x is the cross product of y and z.
 */
#include <zesg/sg/nodes/zeBillboard.h>

#include <zesg/platform/core/zeMetaEnum.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeBillboardTest {

// An eye that is not turned has a pure translation as its inverse view matrix.
zeMatrix44f eyeAt(const zeVec3f& eye)
{
    return translation(eye.x, eye.y, eye.z);
}

// The first three rows are the billboard's axes in the world and the fourth is its pivot. The
// tolerance absorbs the small error that a float quarter turn leaves in place of exact zeros.
void expectRows(const zeMatrix44f& m, const zeVec3f& x, const zeVec3f& y, const zeVec3f& z, const zeVec3f& pivot)
{
    const zeVec3f rows[4] = {x, y, z, pivot};
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_NEAR(m.m[4 * row], rows[row].x, 1e-6f) << "row " << row;
        EXPECT_NEAR(m.m[4 * row + 1], rows[row].y, 1e-6f) << "row " << row;
        EXPECT_NEAR(m.m[4 * row + 2], rows[row].z, 1e-6f) << "row " << row;
        EXPECT_FLOAT_EQ(m.m[4 * row + 3], row == 3 ? 1.0f : 0.0f) << "row " << row;
    }
}

// ABOUT_UP at the origin: the eye in front, straight above (the fallback frame) and to the side.
TEST(zeBillboard, AboutUpTurnsAboutTheWorldUpAxisTowardsTheEye)
{
    zeSmartPointer<zeBillboard> billboard = zeBillboard::_instantiateRef();
    // Only the horizontal direction to the eye counts. For the eye at (0, 3, -10) the height is
    // dropped, so z is (0, 0, -1) and x is (0, 1, 0) × (0, 0, -1) = (-1, 0, 0). Straight above, no
    // horizontal part remains to give a direction.
    const struct
    {
        zeVec3f eye;
        zeVec3f x;
        zeVec3f z;
    } cases[] = {
        {{0, 0, 10}, {1, 0, 0}, {0, 0, 1}},
        {{0, 10, 0}, {1, 0, 0}, {0, 0, 1}},
        {{10, 0, 0}, {0, 0, -1}, {1, 0, 0}},
        {{0, 3, -10}, {-1, 0, 0}, {0, 0, -1}},
    };
    const zeMatrix44f identity;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z);
        zeMatrix44f out;
        const zeMatrix44f inverseView = eyeAt(c.eye);
        billboard->computeTransform(&out, &identity, &inverseView);
        expectRows(out, c.x, {0, 1, 0}, c.z, {0, 0, 0});
    }
}

// The pivot (1, 0, 0) in a parent turned a quarter about z and moved to (0, 0, -5) lies at
// (0, 1, -5) in the world; the eye is at (0, 1, 5), straight in front of it.
TEST(zeBillboard, ThePivotAndTheAxisAreInTheParentsCoordinates)
{
    zeMatrix44f parent;
    parent.makeRotationRadians(1.5707964f, {0, 0, 1});
    parent.postTranslation({0, 0, -5});
    const zeMatrix44f inverseView = eyeAt({0, 1, 5});
    zeSmartPointer<zeBillboard> billboard = zeBillboard::_instantiateRef();
    billboard->setOrigin({1, 0, 0});
    zeMatrix44f out;

    // No mode is set, so this is the default, ABOUT_UP. The y row stays at the world's up although
    // the parent's own y axis now points along (-1, 0, 0).
    billboard->computeTransform(&out, &parent, &inverseView);
    expectRows(out, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, -5});

    // The axis (1, 0, 0) turns to the world y axis with the parent.
    billboard->setMode(zeBillboard::ABOUT_AXIS);
    billboard->setAxis({1, 0, 0});
    billboard->computeTransform(&out, &parent, &inverseView);
    expectRows(out, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, -5});

    // The parent turns this axis to (-1, 0, 0), which becomes the y row; x is then (-1, 0, 0) ×
    // (0, 0, 1) = (0, 1, 0).
    billboard->setAxis({0, 1, 0});
    billboard->computeTransform(&out, &parent, &inverseView);
    expectRows(out, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, -5});
}

// Eye at (10, 0, 0) rolled a quarter about x, so that its up direction is the world z axis.
TEST(zeBillboard, PointModesTakeTheirUpFromTheWorldOrFromTheEye)
{
    zeMatrix44f inverseView;
    inverseView.makeRotationRadians(1.5707964f, {1, 0, 0});
    inverseView.setTranslation({10, 0, 0});
    const zeMatrix44f identity;
    zeSmartPointer<zeBillboard> billboard = zeBillboard::_instantiateRef();
    zeMatrix44f out;

    // The eye's roll has no effect here: y is the world's up and x is (0, 1, 0) × (1, 0, 0) = (0,
    // 0, -1).
    billboard->setMode(zeBillboard::ABOUT_POINT_WORLD_UP);
    billboard->computeTransform(&out, &identity, &inverseView);
    expectRows(out, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0});

    // With the same eye, y is now (0, 0, 1), taken from the roll, which makes x (0, 1, 0).
    billboard->setMode(zeBillboard::ABOUT_POINT_EYE_UP);
    billboard->computeTransform(&out, &identity, &inverseView);
    expectRows(out, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0});
}

TEST(zeBillboard, ModesAreReflectedAndTheCachedAttributeIsNotStored)
{
    const Core::zeMetaEnum* modes = zeBillboard::getModeMetaEnum();
    ASSERT_EQ(modes->getCount(), 4);
    EXPECT_STREQ(modes->getValueName(3), "ABOUT_POINT_EYE_UP");
    zeSmartPointer<zeBillboard> billboard = zeBillboard::_instantiateRef();
    EXPECT_EQ(billboard->getAxis(), zeVec3f(0, 0, 1));
    EXPECT_FALSE(billboard->isTransformable());
    billboard->setMode(zeBillboard::ABOUT_POINT_WORLD_UP);
    // Set to a real attribute before saving, so that the null found after reading shows it was
    // left out.
    billboard->setCachedAttr(Attrs::zeModelViewMatrixAttr::getIdentityAttr());
    zeSmartPointer<Core::zeObject> object = saveAndRead(billboard);
    const auto* read = zeBillboard::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getMode(), zeBillboard::ABOUT_POINT_WORLD_UP);
    EXPECT_EQ(read->getCachedAttr(), nullptr);
}

} // namespace zeBillboardTest
