// What the tools write draws the same picture as what they were given, through OpenGL.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/view/zeSceneRenderer.h>
#include <zesg/view/zeSceneView.h>

#include "tests/sg/tools/zeToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qel;
using namespace Qel::Sg;

namespace zeVertexArrayHelperPictureTest {

constexpr std::int32_t kWidth = 160;
constexpr std::int32_t kHeight = 120;

class zeVertexArrayHelperPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        std::string error;
        if (!renderer.open(kWidth, kHeight, error))
            GTEST_SKIP() << "no OpenGL device on this machine: " << error;
    }

    zeSmartPointer<Gfx::zeImage> draw(zeGeometry* geometry)
    {
        View::zeSceneView view = View::zeSceneView::framing(geometry);
        View::zeRenderStats stats;
        return renderer.render(geometry, view, 0, 1, stats);
    }

    View::zeSceneRenderer renderer;
};

/// Pixels of two pictures that differ by more than `levels` in a channel.
std::int32_t differingPixels(const Gfx::zeImage* a, const Gfx::zeImage* b, std::int32_t levels)
{
    std::int32_t different = 0;
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            for (std::uint32_t shift = 0; shift < 32; shift += 8)
            {
                const auto channel = [&](const Gfx::zeImage* image) {
                    return static_cast<std::int32_t>(image->getPixel(x, y) >> shift & 0xFFu);
                };
                if (std::abs(channel(a) - channel(b)) > levels)
                {
                    ++different;
                    break;
                }
            }
    return different;
}

TEST_F(zeVertexArrayHelperPicture, SplitAndStrippedGeometryDrawsTheSamePicture)
{
    // A sphere of 77,357 vertices (too many for 16-bit indices), coloured by position, so that a
    // vertex that moves to the wrong place in a piece shows.
    zeSmartPointer<Attrs::zeGeometryAttr> sphere = Qel::Test::makeSphere(256, 300);
    ASSERT_GT(sphere->getVertexCount(), 65536);
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    ASSERT_TRUE(helper->forceFormat(sphere, Gfx::zeVertexFormat::kColors, ~0u));
    for (std::int32_t v = 0; v < sphere->getVertexCount(); ++v)
    {
        const Math::zeVec3f p = sphere->getVertexArray()->getPosition(v);
        sphere->setColor(v, Math::zeVec4f(0.5f + 0.5f * p.x, 0.5f + 0.5f * p.y, 0.5f + 0.5f * p.z, 1));
    }
    zeSmartPointer<zeGeometry> whole = Qel::Test::geometryOf({sphere.get()});
    zeSmartPointer<Gfx::zeImage> before = draw(whole);
    ASSERT_TRUE(before);
    EXPECT_NE(before->getPixel(kWidth / 2, kHeight / 2), before->getPixel(2, 2)) << "the sphere is not drawn";

    zeSmartPointer<zeGeometry> split = Qel::Test::geometryOf({sphere.get()});
    ASSERT_TRUE(helper->split(split));
    ASSERT_GT(split->getGeometryAttrCount(), 1);
    zeSmartPointer<Gfx::zeImage> pieces = draw(split);
    ASSERT_TRUE(pieces);
    EXPECT_EQ(differingPixels(before, pieces, 0), 0);

    zeSmartPointer<Attrs::zeGeometryAttr> strips;
    ASSERT_TRUE(helper->strip(sphere, strips));
    zeSmartPointer<Gfx::zeImage> stripped = draw(Qel::Test::geometryOf({strips.get()}));
    ASSERT_TRUE(stripped);
    // A strip hands a triangle's corners to the rasteriser in another order: colours may round
    // the other way by a level.
    EXPECT_EQ(differingPixels(before, stripped, 1), 0);
}

} // namespace zeVertexArrayHelperPictureTest
