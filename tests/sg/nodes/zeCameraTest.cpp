/*
 * Pins the default values of freshly created cameras, then checks that a depth-of-field camera
 * keeps its parameters through a save and a read. The second test goes through saveAndRead and
 * compares the result with the original.
 */
#include <zesg/sg/nodes/zeCamera.h>

#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/sg/nodes/zeDOFCamera.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeCameraTest {

TEST(zeCamera, NewCamerasArePerspectivePointCamerasOf45Degrees)
{
    zeSmartPointer<zeCamera> camera = zeCamera::_instantiateRef();
    EXPECT_EQ(camera->getCameraType(), CameraPoint);
    EXPECT_EQ(camera->getHorizontalFieldOfView(), 45.0f);
    EXPECT_EQ(camera->getNearPlane(), 0.0f);
    EXPECT_EQ(camera->getFarPlane(), 0.0f);
    EXPECT_EQ(camera->getProjectionType(), CameraPerspective);
    EXPECT_FALSE(camera->isTransformable());
    // Names are looked up by number here, so reordering an enum is noticed even though the
    // comparisons above, which use the enumerators, would still pass.
    EXPECT_STREQ(getCameraTypeMetaEnum()->getValueName(1), "CameraTarget");
    EXPECT_STREQ(getCameraProjectionTypeMetaEnum()->getValueName(1), "CameraOrthographic");

    // The derived camera adds two defaults of its own and must leave the inherited field of view
    // at 45.
    zeSmartPointer<zeDOFCamera> focused = zeDOFCamera::_instantiateRef();
    EXPECT_EQ(focused->getFocusDistance(), 5.0f);
    EXPECT_EQ(focused->getBlurriness(), 2.0f);
    EXPECT_EQ(focused->getHorizontalFieldOfView(), 45.0f);
}

TEST(zeCamera, ReadBackKeepsEveryParameter)
{
    zeSmartPointer<zeDOFCamera> camera = zeDOFCamera::_instantiateRef();
    // Where the first test states a default, the value set here differs from it (60 against 45,
    // focus 12 against 5), so a field that is not stored comes back as its default and fails the
    // comparison.
    camera->setCameraType(CameraTarget);
    camera->setProjectionType(CameraOrthographic);
    camera->setHorizontalFieldOfView(60);
    camera->setNearPlane(0.5f);
    camera->setFarPlane(500);
    camera->setLeft(-4);
    camera->setRight(4);
    camera->setBottom(-3);
    camera->setTop(3);
    camera->setDeadfield1(true);
    camera->setFocusDistance(12);
    camera->setBlurriness(0.5f);

    zeSmartPointer<Core::zeObject> object = saveAndRead(camera);
    const auto* read = zeDOFCamera::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->isAlikeShallow(camera)) << "every field came back";
    EXPECT_EQ(read->getProjectionType(), CameraOrthographic);
    EXPECT_EQ(read->getFocusDistance(), 12.0f);
}

} // namespace zeCameraTest
