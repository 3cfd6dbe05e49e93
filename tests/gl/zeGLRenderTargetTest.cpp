/*
 * Sends drawing into a texture, or copies the surface out, and checks the result by pixel. The
 * fixture makes an empty texture along with the attributes that bind it and switch texturing on.
 * Each test first fills the texture through the context and then draws it over the screen, so the
 * colours read back can come only from the texture.
 */
#include <zesg/platform/attrs/zeCopyRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeSetRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include "tests/gl/zeGLTestSupport.h"

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Test;

namespace {

class zeGLRenderTargetTest : public zeGLTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the attributes are made.
        zeGLTest::SetUp();
        texture = zeTextureAttr::_instantiateRef();
        bind = zeTextureBindAttr::_instantiateRef();
        bind->setTexture(texture);
        texturing = zeTextureStateAttr::_instantiateRef();
        texturing->setEnable(true);
    }

    /// Sends drawing to `destination` (null: the surface).
    zeSmartPointer<zeSetRenderDestinationAttr> target(zeRenderDestinationAttr* destination)
    {
        zeSmartPointer<zeSetRenderDestinationAttr> set = zeSetRenderDestinationAttr::_instantiateRef();
        set->setRenderDestination(destination);
        return set;
    }

    zeSmartPointer<zeTextureAttr> texture;
    zeSmartPointer<zeTextureBindAttr> bind;
    zeSmartPointer<zeTextureStateAttr> texturing;
};

TEST_F(zeGLRenderTargetTest, WhatIsDrawnIntoATextureSamplesLikeAPicture)
{
    zeSmartPointer<zeRenderDestinationAttr> destination = zeRenderDestinationAttr::_instantiateRef();
    destination->setTexture(texture);
    // The texture is smaller than the surface, so the drawing has to fit the size of the
    // destination, not that of the window.
    destination->setSize(16, 16);
    zeSmartPointer<zeClearAttr> blue = zeClearAttr::_instantiateRef();
    // This clear runs while the texture is the target and so fills the texture. The list ends with
    // target(nullptr), without which the later draws would also go there.
    blue->setVisualContext(context);
    blue->setColor({0, 0, 1, 1});
    // Red over the top half of the texture; the surface stays as it was.
    draw({destination, target(destination), blue, makeSquare(-1, 0, 1, 1, 0, kRed), target(nullptr)});
    EXPECT_EQ(pixel(32, 32), kBlack);
    draw({bind, texturing, makeTexturedScreen()});
    // Row 12 is near the top and row 52 near the bottom: red above blue means the picture was not
    // flipped on its way through the texture.
    EXPECT_EQ(pixel(32, 12), kRed);
    EXPECT_EQ(pixel(32, 52), kBlue);
}

TEST_F(zeGLRenderTargetTest, TheSurfaceIsCopiedIntoTexturesAndImages)
{
    // Only the top left quarter is red, so a copy flipped either way would fail the checks below.
    draw({makeSquare(-1, 0, 0, 1, 0, kRed)});
    zeSmartPointer<Gfx::zeImage> image = Gfx::zeImage::_instantiateRef();
    zeSmartPointer<zeCopyRenderDestinationAttr> copy = zeCopyRenderDestinationAttr::_instantiateRef();
    // A single copy fills both the image and the texture. The image starts without a size and
    // takes that of the surface.
    copy->setImage(image);
    copy->setTexture(texture);
    draw({copy});
    EXPECT_EQ(image->getWidth(), kSize);
    EXPECT_EQ(image->getPixel(8, 8), kRed);
    EXPECT_EQ(image->getPixel(56, 8), kBlack);
    EXPECT_EQ(image->getPixel(8, 56), kBlack);

    // The texture keeps the copy although it has no images.
    draw({clear, bind, texturing, makeTexturedScreen(kWhite)});
    // The surface was cleared and the screen is drawn in white, so this red comes from the
    // texture.
    EXPECT_EQ(pixel(8, 8), kRed);
    EXPECT_EQ(pixel(8, 56), kBlack);
}

} // namespace
