// A compiled graph drawn the whole way, against the same children traversed: the same picture,
// pixel for pixel, frame after frame.

#include "tests/gl/zeGLTestSupport.h"

#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Test;

namespace zeGLCompiledGraphTest {

/// Turns about z by a quarter turn per second and moves right by a tenth of the time.
class zeTestSpinSource : public Sg::zeTransformSource
{
    ZE_OBJECT(zeTestSpinSource, Sg::zeTransformSource)

public:
    // The time is in nanoseconds, so a factor of 1e-9 gives seconds. At 500000000 the source
    // returns a turn of about 0.785 radians (45 degrees) and a shift of 0.05 to the right.
    bool getMatrix(Math::zeMatrix44f& m, long long time) override
    {
        const float seconds = static_cast<float>(time) * 1e-9f;
        m.makeRotationRadians(seconds * 1.5707964f, {0, 0, 1});
        m.setTranslation({seconds * 0.1f, 0, 0});
        return true;
    }
};
ZE_DEFINE_OBJECT(zeTestSpinSource)

zeSmartPointer<Sg::zeGeometry> makeSquareNode(float size, float z, std::uint32_t argb)
{
    // `size` is half the side, since the corners run from -size to size: 0.6 gives a square 1.2
    // wide, centred on the node's own origin.
    zeSmartPointer<Sg::zeGeometry> geometry = Sg::zeGeometry::_instantiateRef();
    geometry->addGeometryAttr(makeSquare(-size, -size, size, size, z, argb));
    return geometry;
}

// Draws any root through a plain traversal at a list of times and hands back the pixels, so that a
// group and a compiled graph can be put through exactly the same steps and compared.
class zeGLCompiledGraphTest : public zeGLTest
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        zeGLTest::SetUp();
    }

    /// The pictures of `root` at `times`, each frame drawn after a clear.
    std::vector<std::vector<std::uint32_t>> drawFrames(Sg::zeNode* root, const std::vector<std::int64_t>& times)
    {
        // Both sequences begin with a restart, so the second does not simply carry on from the
        // first. It is an EXPECT because the fatal ASSERT macros need a function that returns
        // void.
        EXPECT_TRUE(restart());
        zeSmartPointer<Sg::zeCommonTraversal> traversal = Sg::zeCommonTraversal::_instantiateRef();
        traversal->setVisualContext(context);
        Math::zeMatrix44f view;
        view.makeLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
        traversal->setViewMatrix(&view);
        // With the eye at z = 5, the squares at z = 0.5, 0 and -1 lie 4.5, 5 and 6 away, well
        // inside the depth range of 0.5 to 50.
        traversal->setPerspective(-1, 45, 1, 0.5f, 50);
        // The frame times are set by hand below, so that both graphs are drawn at the same
        // instants.
        traversal->setUserTimeState(true);
        std::vector<std::vector<std::uint32_t>> pictures;
        for (const std::int64_t time : times)
        {
            clear->apply(context);
            traversal->setTimeAsLong(time);
            traversal->pushProjectionMatrix(traversal->getProjectionMatrix());
            // Applying the traversal to the root gathers the output; the context receives it only
            // when that output is applied. The reset comes after that, before the next frame is
            // gathered.
            traversal->apply(root);
            traversal->popProjectionMatrix();
            traversal->getOutput()->apply(context);
            traversal->reset();
            zeSmartPointer<Gfx::zeImage> image = context->readImage();
            std::vector<std::uint32_t>& picture = pictures.emplace_back();
            // Pixels are stored row by row, so two pictures are equal only when each position
            // holds the same colour.
            for (std::int32_t y = 0; y < kSize; ++y)
                for (std::int32_t x = 0; x < kSize; ++x)
                    picture.push_back(image->getPixel(x, y));
        }
        return pictures;
    }
};

/*
   holder ─┬─ spin (source) ─ red square in front
           ├─ set (depth writes off) ─ shift (move up left) ─ green square
           └─ blue square behind, drawn after the others
*/
TEST_F(zeGLCompiledGraphTest, TheSamePictureAsTheTraversedChildrenFrameAfterFrame)
{
    zeSmartPointer<Sg::zeTransform> spin = Sg::zeTransform::_instantiateRef();
    spin->setTransformSource(zeSmartPointer<zeTestSpinSource>(zeTestSpinSource::_instantiateRef()));
    spin->appendChild(makeSquareNode(0.6f, 0.5f, kRed));
    // Green leaves no depth behind, so the blue square drawn later covers it where they overlap,
    // although blue is farther away. Seen from the eye, blue reaches about 1.0 at the depth of
    // green (1.2 × 5 / 6), while green reaches 1.3 up and left, so a green corner stays visible.
    zeSmartPointer<Attrs::zeDepthWriteStateAttr> noDepthWrites = Attrs::zeDepthWriteStateAttr::_instantiateRef();
    noDepthWrites->setEnable(false);
    zeSmartPointer<Sg::zeAttrSet> set = Sg::zeAttrSet::_instantiateRef();
    set->appendAttr(noDepthWrites);
    zeSmartPointer<Sg::zeTransform> shift = Sg::zeTransform::_instantiateRef();
    Math::zeMatrix44f upLeft;
    upLeft.setTranslation({-0.8f, 0.8f, 0});
    shift->setMatrix(&upLeft);
    shift->appendChild(makeSquareNode(0.5f, 0, kGreen));
    set->appendChild(shift);
    // The order matters: blue has to come last to meet the depth that red wrote and green did not.
    // Blue also shows whether the disabled depth writes stay inside their set.
    zeSmartPointer<Sg::zeNode> children[] = {spin, set, makeSquareNode(1.2f, -1, kBlue)};

    zeSmartPointer<Sg::zeGroup> group = Sg::zeGroup::_instantiateRef();
    zeSmartPointer<Sg::zeCompiledGraph> compiled = Sg::zeCompiledGraph::_instantiateRef();
    for (Sg::zeNode* child : children)
    {
        // Both parents share the same child nodes, so a difference in the pictures can only come
        // from how the parent draws them.
        group->appendChild(child);
        compiled->appendChild(child);
    }
    const std::vector<std::int64_t> times = {0, 500000000, 1300000000, 2000000000};
    const auto traversed = drawFrames(group, times);
    const auto replayed = drawFrames(compiled, times);
    ASSERT_EQ(compiled->getLastCompileResult(), Sg::zeCompiledGraph::kNone);
    for (std::size_t frame = 0; frame < times.size(); ++frame)
    {
        const std::vector<std::uint32_t>& picture = traversed[frame];
        // Two blank pictures would be equal as well, so each colour must be present before the
        // comparison means anything.
        EXPECT_NE(std::count(picture.begin(), picture.end(), kRed), 0) << "frame " << frame;
        EXPECT_NE(std::count(picture.begin(), picture.end(), kGreen), 0) << "frame " << frame;
        EXPECT_NE(std::count(picture.begin(), picture.end(), kBlue), 0) << "frame " << frame;
        // Comparing inside EXPECT_TRUE keeps a failure to the frame number instead of printing
        // pixel values.
        EXPECT_TRUE(replayed[frame] == picture) << "frame " << frame;
    }
    EXPECT_FALSE(traversed[0] == traversed[1]) << "the red square moves";
}

} // namespace zeGLCompiledGraphTest
