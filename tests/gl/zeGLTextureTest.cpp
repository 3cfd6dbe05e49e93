/*
 * Draws small images over the whole 64 × 64 surface and reads pixels back to check how texels
 * reach the screen. The helpers build images of known colours and textures with nearest filtering,
 * so a pixel can be compared with one exact texel. State stays in the context between draws of a
 * test: a bound texture, a matrix or a switched-on stage holds until something changes it, and
 * later draws list only what differs. Those draws begin with the fixture's clear to remove the
 * earlier picture, while tests that loop over cases restart the context instead.
 */
#include <zesg/platform/attrs/zeTexGenMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureCoordSourceAttr.h>
#include <zesg/platform/attrs/zeTextureCubeAttr.h>
#include <zesg/platform/attrs/zeTextureFunctionAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixStateAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include <zesg/platform/attrs/zeTextureUnloadAttr.h>
#include "tests/gl/zeGLTestSupport.h"

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Test;
using Gfx::zeImage;

namespace {

// None of the quadrant texels has this colour, so a vertex colour showing through cannot be taken
// for a texel.
constexpr std::uint32_t kYellow = 0xFFFFFF00;

/// A 2 × 2 image: red, green on the top row, blue, white below.
zeSmartPointer<zeImage> makeQuadrants(Gfx::ZE_GFX_TEXTURE_FORMAT format = Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888)
{
    zeSmartPointer<zeImage> image = zeImage::_instantiateRef();
    image->loadBuffer(nullptr, format, 2, 2);
    // Each channel is either 0 or full. Both ends can be held in 1, 4, 5 or 6 bits, so the same
    // exact expectation serves each format.
    image->setPixel(0, 0, kRed);
    image->setPixel(1, 0, kGreen);
    image->setPixel(0, 1, kBlue);
    image->setPixel(1, 1, kWhite);
    return image;
}

// With a single texel, the texture coordinates do not affect which colour is read.
zeSmartPointer<zeImage> makeFilled(std::uint32_t argb)
{
    zeSmartPointer<zeImage> image = zeImage::_instantiateRef();
    image->loadBuffer(nullptr, Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, 1, 1);
    image->setPixel(0, 0, argb);
    return image;
}

// Nearest filtering keeps neighbouring texels from mixing; with linear filtering a 2 × 2 image
// would show blends between its four colours.
zeSmartPointer<zeTextureAttr> makeTexture(zeImage* image)
{
    zeSmartPointer<zeTextureAttr> texture = zeTextureAttr::_instantiateRef();
    texture->setImage(image, 0);
    texture->setMinFilter(zeTextureAttr::kNearest);
    texture->setMagFilter(zeTextureAttr::kNearest);
    return texture;
}

// Takes cube textures as well, since they pass as zeTextureAttr.
zeSmartPointer<zeTextureBindAttr> makeBind(zeTextureAttr* texture)
{
    zeSmartPointer<zeTextureBindAttr> bind = zeTextureBindAttr::_instantiateRef();
    bind->setTexture(texture);
    return bind;
}

zeSmartPointer<zeTextureStateAttr> texturing(bool on)
{
    zeSmartPointer<zeTextureStateAttr> state = zeTextureStateAttr::_instantiateRef();
    state->setEnable(on);
    return state;
}

class zeGLTextureTest : public zeGLTest
{
protected:
    /// The colours at the centres of the four quarters of the picture: top left, top right,
    /// bottom left, bottom right.
    std::vector<std::uint32_t> quarters()
    {
        // Each texel of a 2 × 2 image covers 32 pixels, so 16 and 48 lie far from the edges
        // between them. A failed readback gives 0 from pixel(), which matches none of the opaque
        // colours expected.
        return {pixel(16, 16), pixel(48, 16), pixel(16, 48), pixel(48, 48)};
    }
};

TEST_F(zeGLTextureTest, TexelsAppearWhereTheirCoordinatesFall)
{
    zeSmartPointer<zeTextureAttr> texture = makeTexture(makeQuadrants());
    // The vertices are white, so the texel colours come out unchanged whether the stage replaces
    // or modulates.
    draw({makeBind(texture), texturing(true), makeTexturedScreen()});
    EXPECT_EQ(quarters(), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}));
    // With the stage off the vertex colours show.
    draw({clear, texturing(false), makeTexturedScreen(kYellow)});
    // The texture is still bound from the first draw; only the stage switch has changed.
    EXPECT_EQ(pixel(16, 16), kYellow);
}

TEST_F(zeGLTextureTest, ImagesOfEveryFormatAreConverted)
{
    for (Gfx::ZE_GFX_TEXTURE_FORMAT format :
         {Gfx::ZE_GFX_TEXTURE_FORMAT_RGB565, Gfx::ZE_GFX_TEXTURE_FORMAT_RGB888, Gfx::ZE_GFX_TEXTURE_FORMAT_XRGB8888,
          Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB1555, Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB4444})
    {
        // A new context per format starts without the previous texture or picture, so a failed
        // conversion cannot pass on what the format before it drew.
        ASSERT_TRUE(restart());
        draw({makeBind(makeTexture(makeQuadrants(format))), texturing(true), makeTexturedScreen()});
        EXPECT_EQ(quarters(), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite})) << "format " << format;
    }
}

TEST_F(zeGLTextureTest, AChangedImageIsUploadedAgain)
{
    zeSmartPointer<zeTextureAttr> texture = makeTexture(makeFilled(kRed));
    zeSmartPointer<zeTextureBindAttr> bind = makeBind(texture);
    draw({bind, texturing(true), makeTexturedScreen()});
    EXPECT_EQ(pixel(32, 32), kRed);
    // The texture and bind objects stay the same and only the image differs, so the context has to
    // notice the change of image, not just of texture.
    texture->setImage(makeFilled(kGreen), 0);
    draw({clear, bind, makeTexturedScreen()});
    EXPECT_EQ(pixel(32, 32), kGreen);
    // The device keeps its copy when the texture lets its images go.
    texture->releaseImage();
    draw({clear, bind, makeTexturedScreen()});
    EXPECT_EQ(pixel(32, 32), kGreen);
    // An unloaded texture is gone from its stage.
    zeSmartPointer<zeTextureUnloadAttr> unload = zeTextureUnloadAttr::_instantiateRef();
    // Texturing was never switched off, so the yellow vertices show because the texture is gone
    // and not because the stage is disabled.
    unload->setTexture(texture);
    draw({clear, unload, makeTexturedScreen(kYellow)});
    EXPECT_EQ(pixel(32, 32), kYellow);
}

// Runs each function on one solid texel and one solid vertex colour, which makes every pixel the
// same sum and lets the centre stand for all.
TEST_F(zeGLTextureTest, TextureFunctionsCombineTheirArguments)
{
    using Function = zeTextureFunctionAttr;
    constexpr std::int32_t kTexture = Gfx::ZE_GFX_TEXTURE_ARGUMENT_TEXTURE;
    constexpr std::int32_t kCurrent = Gfx::ZE_GFX_TEXTURE_ARGUMENT_CURRENT;
    constexpr std::int32_t kConstant = Gfx::ZE_GFX_TEXTURE_ARGUMENT_CONSTANT;
    constexpr std::int32_t kComplement = Gfx::ZE_GFX_TEXTURE_ARGUMENT_COMPLEMENT;
    struct Case
    {
        Function::TEXTURE_FUNCTION function;
        // An argument is a source with the complement flag optionally or-ed in, hence a plain
        // integer.
        std::int32_t argument1;
        std::int32_t argument2;
        // Worked out per channel from texel 80 40 00 and vertex 40 80 FF. Modulate in red: 0x80 ×
        // 0x40 / 0xFF = 0x20, doubled to 0x40 by kModulate2x. Subtract in green: 0x40 - 0x80 stops
        // at 0. AddSigned in red: 0x80 + 0x40 less a half is 0x40. AddSmooth in red: the sum 0xC0
        // less the product 0x20 is 0xA0.
        std::uint32_t expected;
    };
    // Texel 0xFF804000 (alpha 1) against vertex colour 0xFF4080FF; the constant is 0xFF00FF00.
    const Case cases[] = {
        {Function::kReplace, kTexture, kCurrent, 0xFF804000},
        {Function::kSelect, kConstant, kCurrent, 0xFF00FF00},
        {Function::kPassThrough, kTexture, kCurrent, 0xFF4080FF},
        {Function::kModulate, kTexture, kCurrent, 0xFF202000},
        {Function::kModulate2x, kTexture, kCurrent, 0xFF404000},
        {Function::kAdd, kTexture, kCurrent, 0xFFC0C0FF},
        {Function::kSubtract, kTexture, kCurrent, 0xFF400000},
        {Function::kAddSigned, kTexture, kCurrent, 0xFF404080},
        {Function::kReplace, kTexture | kComplement, kCurrent, 0xFF7FBFFF},
        {Function::kBlendTextureAlpha, kTexture, kCurrent, 0xFF804000},
        {Function::kAddSmooth, kTexture, kCurrent, 0xFFA0A0FF},
        {Function::kModulateAlphaAddColor, kTexture, kCurrent, 0xFFC0C0FF},
        {Function::kBlendTextureAlphaPremultiplied, kTexture, kCurrent, 0xFF804000},
    };
    zeSmartPointer<zeTextureAttr> texture = makeTexture(makeFilled(0xFF804000));
    for (const Case& test : cases)
    {
        ASSERT_TRUE(restart());
        zeSmartPointer<Function> function = Function::_instantiateRef();
        function->setFunction(test.function);
        function->setArgument(Function::kColorArgument1, test.argument1);
        function->setArgument(Function::kColorArgument2, test.argument2);
        function->setConstant({0, 1, 0, 1});
        draw({makeBind(texture), texturing(true), function, makeTexturedScreen(0xFF4080FF)});
        // The tolerance of 2 per channel takes up rounding: AddSigned in blue gives 0xFF less a
        // half, which may come out as 0x7F or 0x80.
        EXPECT_TRUE(isNear(pixel(32, 32), test.expected, 2))
            << "function " << test.function << ": " << std::hex << pixel(32, 32) << " for " << test.expected;
    }
}

TEST_F(zeGLTextureTest, TextureMatrixMovesTheCoordinatesWhileItIsOn)
{
    zeSmartPointer<zeTextureMatrixAttr> matrix = zeTextureMatrixAttr::_instantiateRef();
    Math::zeMatrix44f shift;
    shift.setTranslation({0.5f, 0, 0});
    matrix->setMatrix(shift);
    zeSmartPointer<zeTextureMatrixStateAttr> on = zeTextureMatrixStateAttr::_instantiateRef();
    on->setEnable(true);
    zeSmartPointer<zeTextureAttr> texture = makeTexture(makeQuadrants());
    draw({makeBind(texture), texturing(true), matrix, makeTexturedScreen()});
    // The matrix has been applied but its state is still off, so the coordinates must not move
    // yet.
    EXPECT_EQ(pixel(16, 16), kRed);
    // Texture, stage and matrix remain from the first draw. At pixel 16 the coordinate 0.26
    // becomes 0.76, the green column; at pixel 48, 0.76 becomes 1.26 and wraps to 0.26, the red
    // one.
    draw({clear, on, makeTexturedScreen()});
    // Shifted half a texture to the left, repeating.
    EXPECT_EQ(quarters(), (std::vector<std::uint32_t>{kGreen, kRed, kWhite, kBlue}));
}

TEST_F(zeGLTextureTest, GeneratedCoordinatesGoThroughTheGenerationMatrix)
{
    // Eye-space positions -1..1 mapped onto 0..1: +y is up in the eye, so the image's bottom row
    // lands on top.
    zeSmartPointer<zeTextureCoordSourceAttr> eyePosition = zeTextureCoordSourceAttr::_instantiateRef();
    eyePosition->setSource(Gfx::ZE_GFX_TEXTURE_COORD_SOURCE_CAMERA_POSITION);
    zeSmartPointer<zeTexGenMatrixAttr> toUnit = zeTexGenMatrixAttr::_instantiateRef();
    Math::zeMatrix44f m;
    // Together these give 0.5 × p + 0.5, so -1 goes to 0 and 1 to 1. The top left quarter's centre
    // (-0.5, 0.5) becomes (0.25, 0.75), which is the blue texel.
    m.makeScale({0.5f, 0.5f, 1});
    m.setTranslation({0.5f, 0.5f, 0});
    toUnit->setMatrix(m);
    draw({makeBind(makeTexture(makeQuadrants())), texturing(true), eyePosition, toUnit, makeTexturedScreen()});
    EXPECT_EQ(quarters(), (std::vector<std::uint32_t>{kBlue, kWhite, kRed, kGreen}));
}

TEST_F(zeGLTextureTest, CubeTexturesAreReadByDirection)
{
    // Six different colours, one per face, so the colour read tells which face was chosen. White
    // at index 4 is the +z face.
    const std::uint32_t faceColors[6] = {kRed, kGreen, kBlue, kYellow, kWhite, 0xFF00FFFF};
    zeSmartPointer<zeTextureCubeAttr> cube = zeTextureCubeAttr::_instantiateRef();
    for (std::int32_t face = 0; face < zeTextureCubeAttr::kFaceCount; ++face)
        cube->setCubeImage(makeFilled(faceColors[face]), static_cast<zeTextureCubeAttr::CUBE_FACE>(face));
    zeSmartPointer<zeTextureCoordSourceAttr> normals = zeTextureCoordSourceAttr::_instantiateRef();
    // The coordinates come from the normals, which are equal at all four corners, so the whole
    // surface reads one direction and one pixel is enough.
    normals->setSource(Gfx::ZE_GFX_TEXTURE_COORD_SOURCE_CAMERA_NORMAL);
    // The surface's normals point at the eye: +z.
    draw({makeBind(cube), texturing(true), normals, makeTexturedScreen()});
    EXPECT_EQ(pixel(32, 32), kWhite);
}

} // namespace
