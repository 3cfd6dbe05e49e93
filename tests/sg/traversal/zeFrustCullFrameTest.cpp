// Frames drawn by the culling traversal into a recording visual context: what is drawn and what
// is culled. The view is the square view of the eye at the origin looking down -z: at depth d it
// spans -d to d in x and y.

#include <zesg/sg/traversal/zeFrustCullTraversal.h>

#include <zesg/platform/math/zeSphere.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/support/zeDrawLog.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeVec3f;

namespace zeFrustCullFrameTest {

using Names = std::vector<std::string>;

zeSmartPointer<zeGroup> makeGroup(const zeVec3f& min, const zeVec3f& max)
{
    zeSmartPointer<zeGroup> group = zeGroup::_instantiateRef();
    group->setBound(makeBox(min, max));
    return group;
}

zeSmartPointer<zeTransform> makeMove(float x)
{
    zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
    const Math::zeMatrix44f m = translation(x, 0, 0);
    transform->setMatrix(&m);
    return transform;
}

zeSmartPointer<Math::zeVolume> makeSphere(const zeVec3f& center, float radius)
{
    zeSmartPointer<Math::zeSphere> sphere = Math::zeSphere::_instantiateRef();
    sphere->set(center, radius);
    return sphere.get();
}

class zeFrustCullFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { culling->setVisualContext(context); }
    void TearDown() override { ASSERT_TRUE(culling->setOuterFrustCullScale(1.0f)); }

    Names draw(zeCommonTraversal* traversal, zeNode* root) { return log.draw(traversal, root, squareView(), context); }

    /*
       root ─┬─ front
             ├─ behind (behind the eye)
             ├─ left (left of the view)
             ├─ empty (an empty box)
             ├─ unbounded (no bound)
             └─ edge (straddles the right plane) ─┬─ edgeIn
                                                   └─ edgeOut (right of the view)
    */
    zeSmartPointer<zeGroup> makeScene()
    {
        zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
        root->appendChild(log.geometry("front", {-1, -1, -11}, {1, 1, -9}));
        root->appendChild(log.geometry("behind", {-1, -1, 9}, {1, 1, 11}));
        root->appendChild(log.geometry("left", {-30, -1, -11}, {-20, 1, -9}));
        root->appendChild(log.geometry("empty", {1, 1, -9}, {-1, -1, -11}));
        root->appendChild(log.geometry("unbounded"));
        zeSmartPointer<zeGroup> edge = makeGroup({5, -1, -10.5f}, {11, 1, -9.5f});
        edge->appendChild(log.geometry("edgeIn", {5, -1, -10.5f}, {6, 1, -9.5f}));
        edge->appendChild(log.geometry("edgeOut", {10.5f, -1, -10.5f}, {11, 1, -9.5f}));
        root->appendChild(edge);
        return root;
    }

    zeDrawLog log;
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<zeFrustCullTraversal> culling = zeFrustCullTraversal::_instantiateRef();
};

TEST_F(zeFrustCullFrameTest, DrawsWhatMayBeInViewAndTestsChildrenOfCrossingNodes)
{
    zeSmartPointer<zeGroup> root = makeScene();
    EXPECT_EQ(draw(culling, root), (Names{"front", "unbounded", "edgeIn"}));
    EXPECT_EQ(draw(culling, root), (Names{"front", "unbounded", "edgeIn"})) << "the next frame alike";
}

TEST_F(zeFrustCullFrameTest, ANodeInsideTheOuterFrustumIsDrawnWithoutTestingItsChildren)
{
    ASSERT_TRUE(culling->setOuterFrustCullScale(1.5f));
    EXPECT_EQ(draw(culling, makeScene()), (Names{"front", "unbounded", "edgeIn", "edgeOut"}));
}

/*
   root ─┬─ inside ─ stray (outside: its bound disagrees with its parent's)
         └─ after (outside)
*/
TEST_F(zeFrustCullFrameTest, CullingResumesAfterASubGraphDrawnWithoutTests)
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    zeSmartPointer<zeGroup> inside = makeGroup({-1, -1, -11}, {1, 1, -9});
    inside->appendChild(log.geometry("stray", {-30, -1, -11}, {-20, 1, -9}));
    root->appendChild(inside);
    root->appendChild(log.geometry("after", {-30, -1, -11}, {-20, 1, -9}));
    EXPECT_EQ(draw(culling, root), Names{"stray"});
    EXPECT_EQ(culling->getTraversalFunctions(), zeFrustCullTraversal::_getTraversalFunctions());
}

/*
   root ─┬─ away (move by 30 along x) ─ movedOut (in view before the move)
         ├─ still (move by 0) ─ stays
         └─ into (move by -30) ─ movedIn (at x = 30, out of view before the move)
*/
TEST_F(zeFrustCullFrameTest, BoundsAreTestedWhereTheirTransformsPutThem)
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    const struct
    {
        float move;
        const char* name;
        float x;
    } cells[] = {{30, "movedOut", 0}, {0, "stays", 0}, {-30, "movedIn", 30}};
    for (const auto& cell : cells)
    {
        zeSmartPointer<zeTransform> transform = makeMove(cell.move);
        transform->appendChild(log.geometry(cell.name, {cell.x - 1, -1, -11}, {cell.x + 1, 1, -9}));
        root->appendChild(transform);
    }
    EXPECT_EQ(draw(culling, root), (Names{"stays", "movedIn"}));
}

// The sphere at (12, 12, -10) lies outside the right plane, but the box around it reaches into
// the view, so it is drawn.
TEST_F(zeFrustCullFrameTest, SphereBoundsAreTestedByTheBoxAroundThem)
{
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    const struct
    {
        const char* name;
        zeVec3f center;
        float radius;
    } spheres[] = {{"inside", {0, 0, -10}, 1}, {"outside", {30, 0, -10}, 1}, {"boxReachesIn", {12, 12, -10}, 1.2f}};
    for (const auto& sphere : spheres)
    {
        zeSmartPointer<zeGeometry> geometry = log.geometry(sphere.name);
        geometry->setBound(makeSphere(sphere.center, sphere.radius));
        root->appendChild(geometry);
    }
    EXPECT_EQ(draw(culling, root), (Names{"inside", "boxReachesIn"}));
}

TEST_F(zeFrustCullFrameTest, WithCullingOffItDrawsWhatTheRenderingTraversalDraws)
{
    zeSmartPointer<zeGroup> root = makeScene();
    culling->clearMode(zeFrustCullTraversal::FRUST_CULL);
    culling->setUserTimeState(true);
    const Names culled = draw(culling, root);
    const std::string cullingRecord = context->getRecordText();

    zeSmartPointer<zeCommonTraversal> rendering = zeCommonTraversal::_instantiateRef();
    rendering->setVisualContext(context);
    rendering->setUserTimeState(true);
    EXPECT_EQ(culled, draw(rendering, root));
    EXPECT_EQ(culled.size(), 7u);
    EXPECT_EQ(cullingRecord, context->getRecordText());
}

} // namespace zeFrustCullFrameTest
