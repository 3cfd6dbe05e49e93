/*
 * Exercises an image class through its pixel formats: reading and writing single pixels, loading
 * raw bytes, converting in place or from another image, palette lookup, and a round trip through a
 * scene file. Colours are passed as 0xAARRGGBB whatever the storage format, so expected values
 * show what each format loses. Refused operations are checked alongside the accepted ones,
 * including whether the image keeps its former state.
 */
#include <zesg/platform/gfx/zeImage.h>

#include "tests/gfx/zeGfxTestSupport.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Qel;
using namespace Qel::Gfx;

namespace {

// A null source gives an image of the requested size without copying pixels in. The check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
zeSmartPointer<zeImage> makeImage(ZE_GFX_TEXTURE_FORMAT format, std::int32_t width, std::int32_t height)
{
    zeSmartPointer<zeImage> image = zeImage::_instantiateRef();
    EXPECT_TRUE(image->loadBuffer(nullptr, format, width, height));
    return image;
}

TEST(zeImageTest, PixelsReadBackThroughEveryFormat)
{
    struct Case
    {
        ZE_GFX_TEXTURE_FORMAT format;
        std::int32_t bits;
        std::uint32_t written;
        std::uint32_t read;
    };
    // Each format keeps what it can of 0x80FF4020: no alpha is opaque, reduced channels are
    // rounded to their levels and expanded again, L8 keeps the luminance.
    const Case cases[] = {
        {ZE_GFX_TEXTURE_FORMAT_RGB565, 16, 0x80FF4020u, 0xFFFF4121u},
        {ZE_GFX_TEXTURE_FORMAT_RGB888, 24, 0x80FF4020u, 0xFFFF4020u},
        {ZE_GFX_TEXTURE_FORMAT_XRGB8888, 32, 0x80FF4020u, 0xFFFF4020u},
        {ZE_GFX_TEXTURE_FORMAT_L8, 8, 0x80FF4020u, 0xFF767676u},
        {ZE_GFX_TEXTURE_FORMAT_ARGB1555, 16, 0x80FF4020u, 0xFFFF4221u},
        {ZE_GFX_TEXTURE_FORMAT_ARGB4444, 16, 0x80FF4020u, 0x88FF4422u},
        {ZE_GFX_TEXTURE_FORMAT_ARGB8888, 32, 0x80FF4020u, 0x80FF4020u},
        {ZE_GFX_TEXTURE_FORMAT_A8, 8, 0x80FF4020u, 0x80FFFFFFu},
        {ZE_GFX_TEXTURE_FORMAT_AL88, 16, 0x80FF4020u, 0x80767676u},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeImage> image = makeImage(c.format, 3, 2);
        EXPECT_EQ(image->getTotalBitsPerPixel(), c.bits);
        // Rows carry no padding: 3 by 2 pixels at 24 bits take exactly 18 bytes.
        EXPECT_EQ(image->getByteCount(), 6 * c.bits / 8);
        ASSERT_TRUE(image->setPixel(2, 1, c.written));
        EXPECT_EQ(image->getPixel(2, 1), c.read) << c.format;
        // Neither of these pixels was written, so a difference would mean the write at (2, 1)
        // spilled over.
        EXPECT_EQ(image->getPixel(1, 1), image->getPixel(0, 0));
        // Columns run 0 to 2 and rows 0 to 1, so both calls are one step outside: the write is
        // refused and the read gives 0.
        EXPECT_FALSE(image->setPixel(3, 0, 0));
        EXPECT_EQ(image->getPixel(0, 2), 0u);
    }
}

TEST(zeImageTest, LoadBufferCopiesTheLaidOutPixels)
{
    // RGB888 stores blue first: the bytes 10 20 30 read back as red 30, green 20, blue 10.
    const std::uint8_t bgr[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    zeSmartPointer<zeImage> image = zeImage::_instantiateRef();
    ASSERT_TRUE(image->loadBuffer(bgr, ZE_GFX_TEXTURE_FORMAT_RGB888, 2, 1));
    EXPECT_EQ(image->getPixel(0, 0), 0xFF302010u);
    EXPECT_EQ(image->getPixel(1, 0), 0xFF605040u);
    EXPECT_FALSE(image->loadBuffer(bgr, static_cast<ZE_GFX_TEXTURE_FORMAT>(40), 2, 1));
    EXPECT_FALSE(image->loadBuffer(bgr, ZE_GFX_TEXTURE_FORMAT_RGB888, -2, 1));
    // At 4 bytes per pixel this needs 19.6 billion bytes, far beyond a 32-bit size.
    EXPECT_FALSE(image->loadBuffer(nullptr, ZE_GFX_TEXTURE_FORMAT_ARGB8888, 70000, 70000));
    // The refused loads must leave the earlier 2 by 1 image in place.
    EXPECT_EQ(image->getWidth(), 2);
}

TEST(zeImageTest, ConvertInPlaceAndFromAnotherImage)
{
    zeSmartPointer<zeImage> image = makeImage(ZE_GFX_TEXTURE_FORMAT_ARGB8888, 2, 2);
    image->setPixel(1, 1, 0xFF00FF00u);
    image->setName("grass");
    ASSERT_TRUE(image->convert(ZE_GFX_TEXTURE_FORMAT_RGB565, nullptr));
    EXPECT_EQ(image->getFormat(), ZE_GFX_TEXTURE_FORMAT_RGB565);
    // Pure green survives because full and zero levels expand back to 0xFF and 0x00.
    EXPECT_EQ(image->getPixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(image->getByteCount(), 8);
    EXPECT_STREQ(image->getName(), "grass");

    zeSmartPointer<zeImage> copy = zeImage::_instantiateRef();
    // The empty target takes its size from the source image and its format from the argument.
    ASSERT_TRUE(copy->convert(ZE_GFX_TEXTURE_FORMAT_L8, image));
    EXPECT_EQ(copy->getWidth(), 2);
    EXPECT_EQ(copy->getPixel(1, 1), 0xFF959595u);
}

TEST(zeImageTest, PaletteImagesConvertOnlyToOtherFormatsOrThemselves)
{
    zeSmartPointer<zeClut> clut = zeClut::_instantiateRef();
    ASSERT_TRUE(clut->setCount(2));
    clut->setEntry(1, 0x7F00FFFFu);
    // Index 0 reads the entry left at its default, opaque black; 1 reads the entry set above; 7
    // lies beyond the two-entry table and must read as 0.
    const std::uint8_t indices[] = {0, 1, 7};
    zeSmartPointer<zeImage> palette = zeImage::_instantiateRef();
    ASSERT_TRUE(palette->loadBuffer(indices, ZE_GFX_TEXTURE_FORMAT_P8, 3, 1));
    palette->setClut(clut);
    EXPECT_EQ(palette->getPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(palette->getPixel(1, 0), 0x7F00FFFFu);
    EXPECT_EQ(palette->getPixel(2, 0), 0u);
    EXPECT_FALSE(palette->setPixel(0, 0, 0));

    zeSmartPointer<zeImage> truecolor = makeImage(ZE_GFX_TEXTURE_FORMAT_ARGB8888, 1, 1);
    EXPECT_FALSE(truecolor->canConvert(ZE_GFX_TEXTURE_FORMAT_P8));
    EXPECT_FALSE(truecolor->convert(ZE_GFX_TEXTURE_FORMAT_P8, nullptr));
    EXPECT_TRUE(truecolor->canConvert(ZE_GFX_TEXTURE_FORMAT_ARGB4444));
    EXPECT_FALSE(truecolor->canConvert(static_cast<ZE_GFX_TEXTURE_FORMAT>(10)));

    zeSmartPointer<zeImage> second = zeImage::_instantiateRef();
    ASSERT_TRUE(second->convert(ZE_GFX_TEXTURE_FORMAT_P8, palette));
    // The table object itself is shared with the source, not duplicated.
    EXPECT_EQ(second->getClut(), clut.get());
    EXPECT_EQ(second->getPixel(1, 0), 0x7F00FFFFu);
    ASSERT_TRUE(palette->convert(ZE_GFX_TEXTURE_FORMAT_ARGB8888, nullptr));
    // Converting to true colour resolves the indices into colours, after which the image holds no
    // table.
    EXPECT_EQ(palette->getClut(), nullptr);
    EXPECT_EQ(palette->getPixel(1, 0), 0x7F00FFFFu);
}

TEST(zeImageTest, SceneFilesKeepPixelsAndTableAndRejectMismatchedBytes)
{
    zeSmartPointer<zeImage> image = makeImage(ZE_GFX_TEXTURE_FORMAT_P8, 2, 2);
    image->setName("tiles");
    zeSmartPointer<zeClut> clut = zeClut::_instantiateRef();
    clut->setCount(4);
    image->setClut(clut);
    // This sets the last pixel, at (1, 1), so the round trip has a non-zero index to preserve.
    image->getPixels()[3] = 2;
    zeSmartPointer<zeImage> read = Qel::Test::roundTrip(image.get());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isAlikeDeep(image));

    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        std::int32_t format;
    };
    // (An unknown format is refused by the file layer, for every enumeration of every class.)
    const Case hostile[] = {{3, 2, ZE_GFX_TEXTURE_FORMAT_P8}, {-2, -2, ZE_GFX_TEXTURE_FORMAT_P8}};
    for (const Case& c : hostile)
    {
        // Writing the fields directly changes the stored size without touching the pixel bytes,
        // which loadBuffer would have replaced.
        image->_width = c.width;
        image->_height = c.height;
        image->_format = static_cast<ZE_GFX_TEXTURE_FORMAT>(c.format);
        // A new collector per case keeps the count of one warning specific to this read.
        Qel::Test::zeWarningCollector warnings;
        zeSmartPointer<zeImage> damaged = Qel::Test::roundTrip(image.get());
        // The object still loads despite the mismatch, but as an empty image.
        ASSERT_TRUE(damaged);
        EXPECT_EQ(damaged->getWidth(), 0);
        EXPECT_EQ(damaged->getByteCount(), 0);
        EXPECT_EQ(damaged->getPixel(0, 0), 0u);
        EXPECT_EQ(warnings.warnings.size(), 1u);
    }
}

} // namespace
