/*
 * Checks picking in a small known scene: a pixel becomes a ray, and the ray finds the nearest
 * triangle under it. The fixture builds scene and view afresh for each test, so the expected
 * numbers follow from plain geometry. The first test checks the rays alone; the second uses the
 * same ray function to work out the distance a pick must report.
 */
#include <zesg/view/zeScenePicker.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <gtest/gtest.h>

using namespace Qel;
using Math::zeVec3f;

namespace zeScenePickerTest {

// root → transform (translation 0, 0, -5) → cube of size 2, seen from the origin down -z
// (field of view 90° both ways, planes 1 and 100) in a 100 × 100 picture.
class zeScenePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        root->setName("root");
        zeSmartPointer<Sg::zeTransform> move = Sg::zeTransform::_instantiateRef();
        move->setName("move");
        Math::zeMatrix44f m;
        m.setTranslation({0, 0, -5});
        move->setMatrix(&m);
        zeSmartPointer<Sg::zeGeometry> cube = Sg::zeGeometry::_instantiateRef();
        cube->setName("cube");
        // The box reaches 1 to each side of its own origin, so its front face lies at z = -5 + 1 =
        // -4 in the scene.
        cube->addGeometryAttr(Attrs::zeMakeBoxGeometry({2, 2, 2}).get());
        move->appendChild(cube);
        root->appendChild(move);
        view.fieldOfViewX = 90;
        view.fieldOfViewY = 90;
        view.nearPlane = 1;
        view.farPlane = 100;
    }

    zeSmartPointer<Sg::zeGroup> root = Sg::zeGroup::_instantiateRef();
    View::zeSceneView view;
};

TEST_F(zeScenePickerTest, RaysLeaveTheNearPlaneThroughPixelCentres)
{
    // At 90° the near plane, 1 away, spans -1 to 1, so a pixel is 2 / 100 = 0.02 wide and x = 50.5
    // * 0.02 - 1 = 0.01.
    const Math::zeRay centre = View::zeScenePicker::rayThrough(view, 100, 100, 50, 50);
    // The centre of pixel (50, 50) lies half a pixel right of and below the picture's centre.
    EXPECT_NEAR(centre.getOrigin().x, 0.01f, 1e-5f);
    EXPECT_NEAR(centre.getOrigin().y, -0.01f, 1e-5f);
    EXPECT_NEAR(centre.getOrigin().z, -1, 1e-5f);
    const Math::zeRay corner = View::zeScenePicker::rayThrough(view, 100, 100, 0, 0);
    EXPECT_NEAR(corner.getOrigin().x, -0.99f, 1e-5f);
    EXPECT_NEAR(corner.getOrigin().y, 0.99f, 1e-5f);
    EXPECT_NEAR(corner.getPoint(corner.getLength()).z, -100, 1e-2f);
}

TEST_F(zeScenePickerTest, ThePickIsTheNearestTriangle)
{
    View::zePick hit;
    // Column 60 gives x = 60.5 * 0.02 - 1 = 0.21 on the near plane and 0.84 at z = -4, still
    // inside the front face.
    ASSERT_TRUE(View::zeScenePicker::pick(root, view, 100, 100, 60, 40, 0, hit));
    ASSERT_EQ(hit.path->getCount(), 3);
    EXPECT_STREQ(hit.path->get(2)->getName(), "cube");
    EXPECT_EQ(hit.geometry.get(), hit.path->get(2));
    EXPECT_NEAR(hit.point.z, -4, 1e-4f);
    EXPECT_NEAR(hit.distance, (hit.point - View::zeScenePicker::rayThrough(view, 100, 100, 60, 40).getOrigin()).length(),
                1e-4f);
    EXPECT_NEAR(hit.localNormal.z, 1, 1e-5f);
    EXPECT_EQ(hit.attrIndex, 0);
    EXPECT_EQ(hit.trianglePosition, 3 * hit.primitiveIndex);

    // This ray is at x = -3.8 when z = -4, wide of the cube. The used hit goes in again to show
    // that a miss clears it.
    EXPECT_FALSE(View::zeScenePicker::pick(root, view, 100, 100, 2, 2, 0, hit));
    EXPECT_EQ(hit.geometry, nullptr);
}

} // namespace zeScenePickerTest
