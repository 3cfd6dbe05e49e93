// Small scenes drawn the whole way: culling traversal, sorter, OpenGL context, picture.

#include "tests/gl/zeGLTestSupport.h"

#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/render/zeSorter.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Test;

namespace zeGLSceneTest {

// Draws a single red square through a culling traversal and reads pixels back to show that
// visible, moved and culled geometry each end up as they should. SetUp aims the traversal from z =
// 5 at the origin, makeScene builds a transform over a geometry with bounds on both, and drawScene
// gathers the visible output, applies it to the context and resets the traversal. The bounds have
// to agree with the geometry and its transform, because culling is switched on for every test.
class zeGLSceneTest : public zeGLTest
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        zeGLTest::SetUp();
        if (!context)
            return;
        traversal->setVisualContext(context);
        Math::zeMatrix44f view;
        view.makeLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
        traversal->setViewMatrix(&view);
        traversal->setPerspective(-1, 45, 1, 0.5f, 50);
        traversal->getSorter()->setMode(Sg::zeSorter::PACKAGE_OPAQUE | Sg::zeSorter::PACKAGE_TRANSPARENT |
                                        Sg::zeSorter::SORT_TRANSPARENT_DISTANCE);
        traversal->setMode(Sg::zeFrustCullTraversal::FRUST_CULL, true);
    }

    // root (transform) -> geometry: a red unit square in the z = 0 plane, with its bounds.
    zeSmartPointer<Sg::zeTransform> makeScene(const Math::zeVec3f& where)
    {
        zeSmartPointer<Sg::zeGeometry> geometry = Sg::zeGeometry::_instantiateRef();
        geometry->addGeometryAttr(makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed));
        // The square is flat, so its box has no thickness in z. It is given in the geometry's own
        // space, before the transform.
        zeSmartPointer<Math::zeAABox> square = Math::zeAABox::_instantiateRef();
        square->set({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0});
        geometry->setBound(square);
        Math::zeMatrix44f m;
        m.setTranslation(where);
        zeSmartPointer<Sg::zeTransform> root = Sg::zeTransform::_instantiateRef();
        root->setMatrix(&m);
        root->appendChild(geometry);
        zeSmartPointer<Math::zeAABox> moved = Math::zeAABox::_instantiateRef();
        // The fresh box takes on the extent of the square and is then moved by the same matrix, so
        // the root's bound is in the space outside the transform. Moving `square` itself would
        // spoil the geometry's local bound.
        moved->extendBy(*square);
        moved->transform(m);
        root->setBound(moved);
        return root;
    }

    void drawScene(Sg::zeNode* root)
    {
        // The projection is pushed only for the length of the traversal and popped before the
        // gathered output is drawn.
        traversal->pushProjectionMatrix(traversal->getProjectionMatrix());
        traversal->apply(root);
        traversal->popProjectionMatrix();
        traversal->getOutput()->apply(context);
        traversal->reset();
    }

    zeSmartPointer<Sg::zeFrustCullTraversal> traversal = Sg::zeFrustCullTraversal::_instantiateRef();
};

TEST_F(zeGLSceneTest, VisibleGeometryCoversTheCentre)
{
    zeSmartPointer<Sg::zeTransform> scene = makeScene({0, 0, 0});
    drawScene(scene);
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kRed);
    EXPECT_EQ(pixel(2, 2), kBlack);
}

TEST_F(zeGLSceneTest, ATransformMovesTheGeometry)
{
    zeSmartPointer<Sg::zeTransform> scene = makeScene({1, 0, 0});
    drawScene(scene);
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kBlack);
    // At a distance of 5 a field of 45 degrees shows about 2.07 to each side, so x = 1 lands about
    // a quarter of the picture right of the centre. The square's left edge at 0.5 keeps the centre
    // itself black.
    EXPECT_EQ(pixel(kSize / 2 + kSize / 4, kSize / 2), kRed);
}

TEST_F(zeGLSceneTest, ACulledObjectLeavesTheBackground)
{
    // The eye is at z = 5 and looks towards -z, so a square at z = 8 is behind it.
    zeSmartPointer<Sg::zeTransform> scene = makeScene({0, 0, 8});
    context->resetHandledCounts();
    drawScene(scene);
    // The picture alone would not prove culling, since geometry behind the eye leaves no pixels
    // even when it is submitted. The count of handled geometry attributes, reset just before the
    // draw, shows that none reached the context.
    EXPECT_EQ(context->getHandledCount(Attrs::zeGeometryAttr::getClassMetaSafe()->attributeIndex), 0)
        << "behind the eye: nothing is drawn";
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), kBlack);
}

} // namespace zeGLSceneTest
