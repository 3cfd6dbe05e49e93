/*
 * Checks that pictures survive being written as PNG and read back, that JPEG data decodes, and
 * that damaged or oversized input is refused with an error that names the picture. The first test
 * draws through the zeGLTest fixture; the others work on bytes made on the spot. encodeJPEG
 * produces a valid JPEG with libjpeg, while pngClaiming and jpegClaiming take valid files and
 * overwrite the sizes in their headers through putBigEndian. The tests share no state, and each
 * picture file lives in a temporary folder of its own.
 */
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/gl/zeImageFile.h>
#include "tests/core/zeTemporaryFolder.h"
#include "tests/gl/zeGLTestSupport.h"

#include <cstdio>
#include <fstream>

#include <jpeglib.h>

using namespace Qel;
using namespace Qel::Test;
using Gfx::zeImage;
using Gfx::zeImageFile::readPNG;

namespace {

// The sizes are compared first, so the loops never ask either picture for a pixel outside it.
bool samePixels(const zeImage& a, const zeImage& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (std::int32_t y = 0; y < a.getHeight(); ++y)
        for (std::int32_t x = 0; x < a.getWidth(); ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return false;
    return true;
}

TEST_F(zeGLTest, APictureWrittenAsPngReadsBackWithTheSamePixels)
{
    zeSmartPointer<Attrs::zeBlendStateAttr> blend = Attrs::zeBlendStateAttr::_instantiateRef();
    blend->setEnable(true);
    // Colours, a gradient and partial alpha: every channel of every pixel must survive.
    draw({makeTriangles({{-1, -1, 0, kRed}, {1, -1, 0, kGreen}, {0, 1, 0, kBlue}}), blend,
          makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0x80FFFFFF)});
    zeSmartPointer<zeImage> picture = context->readImage();
    ASSERT_TRUE(picture);
    zeTestSupport::zeTemporaryFolder folder;
    const std::string path = folder.file("picture.png");
    std::string error;
    ASSERT_EQ(Gfx::zeImageFile::writePNG(picture, path.c_str(), error), kSuccess) << error;
    zeSmartPointer<zeImage> read = readPNG(path.c_str(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(samePixels(*picture, *read));
    // Pixels are ARGB with alpha in the top byte, so the shift leaves alpha alone. Without this
    // check the comparison above could pass on a fully opaque picture and prove nothing about
    // partial alpha.
    EXPECT_NE(read->getPixel(32, 32) >> 24, 0xFFu);

    // A picture of another format is converted on the way out.
    zeSmartPointer<zeImage> small = zeImage::_instantiateRef();
    // RGB565 keeps fewer bits per colour and no alpha, so the file is compared with the reduced
    // picture below, not with the one drawn.
    small->convert(Gfx::ZE_GFX_TEXTURE_FORMAT_RGB565, picture);
    ASSERT_EQ(Gfx::zeImageFile::writePNG(small, path.c_str(), error), kSuccess) << error;
    read = Gfx::zeImageFile::read(path.c_str(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->getPixel(32, 60), small->getPixel(32, 60));
}

/// A `width` × `height` JPEG of one colour, encoded at the best quality.
std::vector<std::uint8_t> encodeJPEG(std::int32_t width, std::int32_t height, const std::uint8_t rgb[3])
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg reports errors through this handler, even those of jpeg_create_compress, so it must
    // be set before that call.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer and a zero size make jpeg_mem_dest allocate the output itself. The memory
    // comes from malloc and belongs to the caller afterwards.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. The quality comes after,
    // because this call resets the quantization tables.
    jpeg_set_defaults(&info);
    // TRUE holds the quantization tables to the baseline range; jpegClaiming searches for the
    // baseline frame marker.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row serves for the whole picture, as all rows are alike. For a width of 16 it holds 48
    // bytes, and i % 3 repeats red, green and blue.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = rgb[i % 3];
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Finishing the compression has flushed the data and settled buffer and size. The bytes are
    // copied before the buffer is freed, since jpeg_destroy_compress does not release it.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

TEST(zeImageFileTest, JpegPicturesDecodeToOpaquePixels)
{
    const std::uint8_t orange[3] = {240, 128, 16};
    const std::vector<std::uint8_t> bytes = encodeJPEG(16, 8, orange);
    std::string error;
    zeSmartPointer<zeImage> image = Gfx::zeImageFile::decode(bytes.data(), bytes.size(), "orange.jpg", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 8);
    // JPEG is lossy even at quality 100, hence the tolerance of 3. The expected value is opaque
    // alpha followed by 240, 128 and 16 in hexadecimal.
    EXPECT_TRUE(isNear(image->getPixel(5, 5), 0xFFF08010, 3)) << std::hex << image->getPixel(5, 5);
    // Cut short, the same data is damaged.
    EXPECT_FALSE(Gfx::zeImageFile::decode(bytes.data(), bytes.size() - 40, "orange.jpg", error));
    EXPECT_NE(error.find("orange.jpg"), std::string::npos) << error;
}

TEST(zeImageFileTest, DamagedOrMissingPicturesFailWithTheirName)
{
    zeTestSupport::zeTemporaryFolder folder;
    std::string error;
    EXPECT_FALSE(readPNG(folder.file("missing.png").c_str(), error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;

    zeSmartPointer<zeImage> image = zeImage::_instantiateRef();
    image->loadBuffer(nullptr, Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, 4, 4);
    const std::string path = folder.file("whole.png");
    ASSERT_EQ(Gfx::zeImageFile::writePNG(image, path.c_str(), error), kSuccess) << error;
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The cuts leave nothing, the 8-byte PNG signature alone, half the file, and all but 20 bytes.
    // The last one loses the 12-byte end chunk and 8 bytes of the chunk before it.
    for (std::size_t length : {std::size_t{0}, std::size_t{8}, bytes.size() / 2, bytes.size() - 20})
    {
        // Cleared so that the message of the previous length cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(Gfx::zeImageFile::decode(bytes.data(), length, "cut.png", error)) << length;
        EXPECT_NE(error.find("cut.png"), std::string::npos) << error;
    }
    EXPECT_EQ(Gfx::zeImageFile::writePNG(nullptr, path.c_str(), error), kFailure);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit with the reflected polynomial.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc ^= bytes[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch: 2 becomes 1, and 1 becomes 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites bytes already there and never grows the vector, so at + size must lie within it. The
// value 20000 (0x4E20) with size 2 is stored as 0x4E, 0x20.
void putBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

/// A small PNG whose header claims `width` x `height`, its checksum mended.
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height)
{
    zeTestSupport::zeTemporaryFolder folder;
    zeSmartPointer<zeImage> image = zeImage::_instantiateRef();
    image->loadBuffer(nullptr, Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, 4, 4);
    const std::string path = folder.file("small.png");
    std::string error;
    Gfx::zeImageFile::writePNG(image, path.c_str(), error);
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The signature takes 8 bytes and the header chunk's length and type 4 each, which puts the
    // width at 16 and the height at 20.
    putBigEndian(bytes, 16, width, 4);
    putBigEndian(bytes, 20, height, 4);
    // The checksum covers the chunk's type and its 13 data bytes, 17 bytes from offset 12, and
    // sits right behind them at 29. It must be computed after both sizes are written, or the
    // picture would be refused for its checksum.
    putBigEndian(bytes, 29, crc32(bytes.data() + 12, 17), 4);
    return bytes;
}

/// A small JPEG whose frame header claims `width` x `height`.
std::vector<std::uint8_t> jpegClaiming(std::uint16_t width, std::uint16_t height)
{
    const std::uint8_t grey[3] = {128, 128, 128};
    std::vector<std::uint8_t> bytes = encodeJPEG(16, 8, grey);
    // 0xFF 0xC0 starts the baseline frame header. Two length bytes and one precision byte follow,
    // then the height at i + 5 and the width at i + 7. The loop bound keeps i + 8, the last byte
    // written, inside the data.
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0)
        {
            putBigEndian(bytes, i + 5, height, 2);
            putBigEndian(bytes, i + 7, width, 2);
            break;
        }
    return bytes;
}

// A few hundred bytes claiming a huge picture are refused before its pixels are allocated.
TEST(zeImageFileTest, PicturesLargerThanTheirDataOrTheLimitAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // A side of 16384 is still allowed, so the two huge pictures fail for having too little data.
    // The other two break the side limit, one by a single pixel.
    const Case cases[] = {
        {"huge.png", pngClaiming(16384, 16384), "claims 16384 x 16384 pixels, more than its"},
        {"wide.png", pngClaiming(16385, 1), "16385 x 1, more than 16384 on a side"},
        {"huge.jpg", jpegClaiming(16384, 16384), "claims 16384 x 16384 pixels, more than its"},
        {"tall.jpg", jpegClaiming(8, 20000), "8 x 20000, more than 16384 on a side"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Gfx::zeImageFile::decode(c.bytes.data(), c.bytes.size(), c.name, error)) << c.name;
        EXPECT_NE(error.find(std::string(c.name) + ": the picture " ), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
