/*
 * Converts between PNG or JPEG data and ARGB8888 images. A read loads the whole file, picks the
 * decoder by its first bytes or by the function called, checks the claimed size, and only then
 * allocates and decodes pixels. PNG goes through libpng's simplified interface, which reports
 * failure by return value; JPEG goes through libjpeg, whose errors leave by a long jump. Both
 * decoders end with BGRA bytes that imageFromBGRA() turns into an image.
 */
#include <zesg/platform/gl/zeImageFile.h>

#include <zesg/platform/gfx/zeImage.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

namespace Qel::Gfx {

namespace {

// Deflate expands data at most about 1032 times.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

/// False, with the reason, for a picture larger than the readers take.
bool sidesAllowed(std::uint64_t width, std::uint64_t height, const char* name, std::string& error)
{
    // The limit is inclusive: 16384 passes and 16385 is refused. It also keeps later arithmetic in
    // range, since the largest BGRA buffer is 16384 * 16384 * 4 = 2^30 bytes and both sides fit an
    // int32.
    if (width <= static_cast<std::uint64_t>(zeImageFile::kMaxSide) && height <= static_cast<std::uint64_t>(zeImageFile::kMaxSide))
        return true;
    error = std::string(name) + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
            ", more than " + std::to_string(zeImageFile::kMaxSide) + " on a side";
    return false;
}

/// False, with the reason, when `size` bytes are fewer than the least data the picture takes.
bool dataSuffices(std::uint64_t least, std::size_t size, std::uint64_t width, std::uint64_t height, const char* name,
                  std::string& error)
{
    if (size >= least)
        return true;
    error = std::string(name) + ": the picture claims " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, more than its " + std::to_string(size) + " bytes can hold";
    return false;
}

/// The least bytes of a PNG file of the header's size: its rows, unfiltered, one filter byte
/// each, deflated at the highest ratio. The header (IHDR) is the first chunk; libpng has
/// checked it.
std::uint64_t leastPNGBytes(const std::uint8_t* bytes, std::uint64_t width, std::uint64_t height)
{
    // The offsets follow from the layout: 8 signature bytes, 4 of chunk length, 4 of chunk type, 4
    // of width and 4 of height put the bit depth at byte 24 and the colour type at 25.
    const std::uint64_t depth = bytes[24];
    const std::uint8_t colourType = bytes[25];
    // Greyscale (0) and palette (3) pictures store one sample per pixel and take the final 1.
    const std::uint64_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Bits are rounded up to whole bytes. A 100 x 100 RGB picture of depth 8 has rows of 1 + 300 =
    // 301 bytes, so at least 30100 / 1032 = 29 bytes of file; rounding that down keeps the bound
    // lenient.
    const std::uint64_t row = 1 + (width * channels * depth + 7) / 8;
    return row * height / kMaxDeflateRatio;
}

/// BGRA bytes are how ARGB8888 words lie in memory on the little-endian machines we run on.
zeSmartPointer<zeImage> imageFromBGRA(const std::vector<std::uint8_t>& bgra, std::int32_t width, std::int32_t height)
{
    zeSmartPointer<zeImage> image = zeImage::_instantiateRef();
    if (!image->loadBuffer(bgra.data(), ZE_GFX_TEXTURE_FORMAT_ARGB8888, width, height))
        return nullptr;
    return image;
}

zeSmartPointer<zeImage> decodePNG(const std::uint8_t* bytes, std::size_t size, const char* name, std::string& error)
{
    png_image png{};
    // libpng refuses the structure unless the version is set before the first call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size))
    {
        error = std::string(name) + ": not a readable PNG file (" + png.message + ")";
        return nullptr;
    }
    // The order matters: the least size is computed only once the sides have passed, so its
    // products stay small.
    if (!sidesAllowed(png.width, png.height, name, error) ||
        !dataSuffices(leastPNGBytes(bytes, png.width, png.height), size, png.width, png.height, name, error))
    {
        // Needed because decoding stops between begin and finish; png_image_finish_read() frees
        // the reader itself, whether it succeeds or fails.
        png_image_free(&png);
        return nullptr;
    }
    // Set after the begin call, which fills in the file's own format, and before PNG_IMAGE_SIZE,
    // which depends on it. libpng then converts every colour type and depth to four 8-bit
    // channels.
    png.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> bgra(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bgra.data(), 0, nullptr))
    {
        error = std::string(name) + ": damaged PNG data (" + png.message + ")";
        return nullptr;
    }
    return imageFromBGRA(bgra, static_cast<std::int32_t>(png.width), static_cast<std::int32_t>(png.height));
}

struct JpegFailure
{
    // Must stay the first member: onJpegError() casts libjpeg's pointer to the manager back to the
    // whole JpegFailure.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never return, so this jumps back to the setjmp in
// decodeJPEGRows(). The text is formatted before the jump, while the error's details are at hand.
void onJpegError(j_common_ptr info)
{
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    info->err->format_message(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// Warnings (level −1) mean damaged data, which fails the read like an error; trace messages
// are dropped instead of printed.
void onJpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        onJpegError(info);
}

/// The least bytes of a JPEG file of that size: every 8 x 8 block of the full-resolution
/// component takes at least one bit (its DC difference), in sequential and progressive files.
std::uint64_t leastJPEGBytes(std::uint64_t width, std::uint64_t height)
{
    // Blocks are counted with partial ones rounded up, then eight to a byte: 100 x 100 gives 13 *
    // 13 = 169 blocks, so 21 bytes.
    return (width + 7) / 8 * ((height + 7) / 8) / 8;
}

// Kept apart from the setjmp frame: nothing with a destructor lives between the jump and its
// target. False with an empty message when the picture's size is refused (`error` says why).
bool decodeJPEGRows(jpeg_decompress_struct& info, JpegFailure& failure, const std::uint8_t* bytes, std::size_t size,
                    const char* name, std::vector<std::uint8_t>& rgb, std::string& error)
{
    // Armed before the first libjpeg call, since even creating the decompressor can raise an
    // error. A jump lands here with a nonzero value and the message already filled in.
    if (setjmp(failure.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!sidesAllowed(info.image_width, info.image_height, name, error) ||
        !dataSuffices(leastJPEGBytes(info.image_width, info.image_height), size, info.image_width, info.image_height,
                      name, error))
        return false;
    // Must lie between jpeg_read_header(), which sets a default, and jpeg_start_decompress(),
    // which uses it and makes output_width and output_height valid.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    rgb.resize(static_cast<std::size_t>(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height)
    {
        // jpeg_read_scanlines() advances output_scanline, which both moves the row pointer and
        // ends the loop. With a width of 100, scanline 2 starts at byte 600.
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

zeSmartPointer<zeImage> decodeJPEG(const std::uint8_t* bytes, std::size_t size, const char* name, std::string& error)
{
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    // Fills in the whole manager, so the two handlers below have to be replaced after it.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = onJpegError;
    failure.manager.emit_message = onJpegMessage;
    std::vector<std::uint8_t> rgb;
    std::string refused;
    bool decoded = decodeJPEGRows(info, failure, bytes, size, name, rgb, refused);
    std::int32_t width = static_cast<std::int32_t>(info.output_width);
    std::int32_t height = static_cast<std::int32_t>(info.output_height);
    // The one place libjpeg's memory is released, reached after success, refusal and error alike.
    jpeg_destroy_decompress(&info);
    if (!decoded)
    {
        error = !refused.empty() ? refused : std::string(name) + ": not a readable JPEG file (" + failure.message + ")";
        return nullptr;
    }
    // JPEG has no alpha, so each 3-byte RGB pixel becomes 4 bytes with an opaque 255; pixel 1
    // moves from bytes 3-5 to bytes 4-7.
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4)
    {
        bgra[j] = rgb[i + 2];
        bgra[j + 1] = rgb[i + 1];
        bgra[j + 2] = rgb[i];
        bgra[j + 3] = 255;
    }
    return imageFromBGRA(bgra, width, height);
}

bool readBytes(const char* path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = std::string(path) + ": cannot open the file";
        return false;
    }
    // Stream buffer iterators copy raw bytes without skipping whitespace. An empty file gives an
    // empty vector, which decode() then reports as neither format.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

bool isPNG(const std::uint8_t* bytes, std::size_t size)
{
    // The size test comes first so that the comparison never reads past a short buffer.
    return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

bool isJPEG(const std::uint8_t* bytes, std::size_t size)
{
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

} // namespace

zeResult zeImageFile::writePNG(const zeImage* image, const char* path, std::string& error)
{
    if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
    {
        error = std::string(path) + ": there is no picture to write";
        return kFailure;
    }
    // Converts into a new image, leaving the caller's untouched.
    zeSmartPointer<zeImage> argb = zeImage::_instantiateRef();
    if (!argb->convert(ZE_GFX_TEXTURE_FORMAT_ARGB8888, image))
    {
        error = std::string(path) + ": the picture's format cannot be written";
        return kFailure;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(argb->getWidth());
    png.height = static_cast<png_uint_32>(argb->getHeight());
    png.format = PNG_FORMAT_BGRA;
    // The zeros mean no reduction to 8 bits, as the samples already are, and tightly packed rows.
    if (!png_image_write_to_file(&png, path, 0, argb->getPixels(), 0, nullptr))
    {
        error = std::string(path) + ": cannot write the PNG file (" + png.message + ")";
        return kFailure;
    }
    return kSuccess;
}

zeSmartPointer<zeImage> zeImageFile::decode(const std::uint8_t* bytes, std::size_t size, const char* name,
                                            std::string& error)
{
    // The content decides, not the file's extension; `name` serves only in error messages.
    if (isPNG(bytes, size))
        return decodePNG(bytes, size, name, error);
    if (isJPEG(bytes, size))
        return decodeJPEG(bytes, size, name, error);
    error = std::string(name) + ": neither a PNG nor a JPEG picture";
    return nullptr;
}

zeSmartPointer<zeImage> zeImageFile::read(const char* path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    return readBytes(path, bytes, error) ? decode(bytes.data(), bytes.size(), path, error) : nullptr;
}

zeSmartPointer<zeImage> zeImageFile::readPNG(const char* path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    // No signature test here: libpng rejects another format itself, and the error then speaks of
    // an unreadable PNG.
    return readBytes(path, bytes, error) ? decodePNG(bytes.data(), bytes.size(), path, error) : nullptr;
}

zeSmartPointer<zeImage> zeImageFile::readJPEG(const char* path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    return readBytes(path, bytes, error) ? decodeJPEG(bytes.data(), bytes.size(), path, error) : nullptr;
}

zeSmartPointer<zeImage> zeImageFile::fromRGBA(const std::vector<std::uint8_t>& rgba, std::int32_t width,
                                              std::int32_t height)
{
    std::vector<std::uint8_t> bgra(rgba.size());
    // Swaps red and blue and keeps alpha. The bound skips an incomplete last pixel: with 10 bytes,
    // only those at 0 and 4 are converted.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    {
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = rgba[i + 3];
    }
    // Only a pointer and the sides reach loadBuffer(), so `rgba` must hold width * height * 4
    // bytes.
    return imageFromBGRA(bgra, width, height);
}

} // namespace Qel::Gfx
