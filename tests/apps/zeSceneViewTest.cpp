// Views of a scene: through its cameras, by name or by number, with the frame's shape kept in
// pictures of any shape, and the framing view as the orbit's starting point.

#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/view/zeSceneView.h>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace Qel;

namespace zeSceneViewTest {

constexpr float kRadiansPerDegree = 0.017453292f;

//   root
//     transform (moved to x = 5) -> camera "wide" (60 degrees across a frame twice as wide as high)
//     camera "plain" (no frame shape)
zeSmartPointer<Sg::zeGroup> twoCameras()
{
    zeSmartPointer<Sg::zeGroup> root = Sg::zeGroup::_instantiateRef();
    zeSmartPointer<Sg::zeTransform> moved = Sg::zeTransform::_instantiateRef();
    Math::zeMatrix44f matrix = Math::zeMatrix44f::kIdentity;
    matrix.setTranslation({5, 0, 0});
    moved->setMatrix(&matrix);
    zeSmartPointer<Sg::zeCamera> wide = Sg::zeCamera::_instantiateRef();
    wide->setName("wide");
    wide->setHorizontalFieldOfView(60);
    wide->setLeft(-2);
    wide->setRight(2);
    wide->setBottom(-1);
    wide->setTop(1);
    moved->appendChild(wide);
    root->appendChild(moved);
    zeSmartPointer<Sg::zeCamera> plain = Sg::zeCamera::_instantiateRef();
    plain->setName("plain");
    root->appendChild(plain);
    return root;
}

TEST(zeSceneViewTest, CamerasAreFoundByNameAndNumberAndKeepTheirFrame)
{
    libZESg_arkRegister();
    zeSmartPointer<Sg::zeGroup> root = twoCameras();
    View::zeSceneView view;
    ASSERT_TRUE(View::zeSceneView::throughCamera(root, 0, view));
    EXPECT_FLOAT_EQ(view.matrix.m[12], -5) << "the inverse of the camera's place";
    EXPECT_FLOAT_EQ(view.frameAspect, 2);
    EXPECT_FLOAT_EQ(view.headlight, 1) << "a scene without lights is lit from the eye";

    // A narrower picture keeps the frame's width, a wider one its height.
    float fovX = 0;
    float fovY = 0;
    view.fieldsOfViewFor(4.0f / 3, fovX, fovY);
    EXPECT_FLOAT_EQ(fovX, 60);
    EXPECT_FLOAT_EQ(fovY, -1);
    view.fieldsOfViewFor(3, fovX, fovY);
    EXPECT_FLOAT_EQ(fovX, -1);
    EXPECT_NEAR(fovY, 2 * std::atan(std::tan(30 * kRadiansPerDegree) / 2) / kRadiansPerDegree, 1e-4);

    ASSERT_TRUE(View::zeSceneView::throughCamera(root, 1, view));
    EXPECT_FLOAT_EQ(view.frameAspect, 0) << "camera 1 is \"plain\", which has no frame shape";
    view.fieldsOfViewFor(3, fovX, fovY);
    EXPECT_FLOAT_EQ(fovX, 45) << "without a shape the horizontal field is kept";
    EXPECT_FALSE(View::zeSceneView::throughCamera(root, 2, view));
    EXPECT_FALSE(View::zeSceneView::throughCamera(root, -1, view));
    EXPECT_TRUE(View::zeSceneView::throughCamera(root, "plain", view));
    EXPECT_FALSE(View::zeSceneView::throughCamera(root, "nobody", view));
}

TEST(zeSceneViewTest, TheFramingViewIsTheOrbitsStartAndFitsAnyPicture)
{
    libZESg_arkRegister();
    zeSmartPointer<Sg::zeGroup> root = twoCameras();
    const View::zeSceneView framing = View::zeSceneView::framing(root);
    const View::zeSceneView orbit = View::zeSceneView::orbiting(root, View::zeSceneView::kFramingYaw,
                                                                 View::zeSceneView::kFramingPitch, 1);
    EXPECT_TRUE(framing.matrix == orbit.matrix);
    float fovX = 0;
    float fovY = 0;
    framing.fieldsOfViewFor(0.5f, fovX, fovY);
    EXPECT_FLOAT_EQ(fovX, framing.fieldOfViewY) << "a tall picture fits the scene across";
    framing.fieldsOfViewFor(2, fovX, fovY);
    EXPECT_FLOAT_EQ(fovY, framing.fieldOfViewY) << "a wide picture fits it from top to bottom";
    // Seen from the front: the eye lies on the +z side of the scene.
    Math::zeMatrix44f eye;
    ASSERT_TRUE(eye.invertAffine(framing.matrix));
    EXPECT_GT(eye.m[14], 0);
}

TEST(zeSceneViewTest, AScenesUpDirectionTurnsTheFramingView)
{
    libZESg_arkRegister();
    zeSmartPointer<Sg::zeGroup> root = twoCameras();
    const View::zeSceneView upright = View::zeSceneView::framing(root);
    const View::zeSceneView zUp = View::zeSceneView::framing(root, {0, 0, 1});
    // The scene's up is the picture's up, and the eye lies above the scene as its up has it.
    for (const auto& [view, up] : {std::pair{upright, Math::zeVec3f(0, 1, 0)}, std::pair{zUp, Math::zeVec3f(0, 0, 1)}})
    {
        Math::zeVec3f seen = up;
        seen.transformVector(view.matrix);
        EXPECT_NEAR(seen.x, 0, 1e-5);
        EXPECT_GT(seen.y, 0.9f);
        Math::zeMatrix44f eye;
        ASSERT_TRUE(eye.invertAffine(view.matrix));
        EXPECT_GT(Math::zeVec3f(eye.m[12], eye.m[13], eye.m[14]).dot(up), 0);
    }
    EXPECT_TRUE(View::zeSceneView::framing(root, {0, 0, 0}).matrix == upright.matrix) << "no direction: y up";
}

// The view through a camera path is the view through the camera it ends at, placed at the
// path's time.
TEST(zeSceneViewTest, ACameraPathGivesTheViewThroughItsCamera)
{
    libZESg_arkRegister();
    zeSmartPointer<Sg::zeGroup> root = twoCameras();
    zeSmartPointer<Sg::zeGraphPath> path = Sg::zeGraphPath::_instantiateRef();
    const Sg::zeNode* wide = static_cast<Sg::zeGroup*>(root->getChild(0))->getChild(0);
    ASSERT_EQ(path->configure(root, wide, 0), kSuccess);
    View::zeSceneView byPath;
    View::zeSceneView byName;
    ASSERT_TRUE(View::zeSceneView::throughPath(root, path, 0, byPath));
    ASSERT_TRUE(View::zeSceneView::throughCamera(root, "wide", byName));
    EXPECT_TRUE(byPath.matrix == byName.matrix);
    EXPECT_FLOAT_EQ(byPath.frameAspect, 2);
    path->popNode();
    EXPECT_FALSE(View::zeSceneView::throughPath(root, path, 0, byPath)) << "a path that ends at no camera";
    EXPECT_FALSE(View::zeSceneView::throughPath(root, nullptr, 0, byPath));
}

} // namespace zeSceneViewTest
