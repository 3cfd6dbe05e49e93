/*
 * Stores pixels in one tightly packed buffer and converts them between formats through a common
 * 0xAARRGGBB colour. getPixel finds the address, reads a little-endian word and decodes it;
 * setPixel encodes and writes in reverse. convert builds on both, with loadBuffer giving the image
 * its new shape. The buffer's byte count has to match format, width and height, which validate
 * checks after a file is read.
 */
#include <zesg/platform/gfx/zeImage.h>

#include <zesg/platform/core/zeReportWarning.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeImage, zeClut)
ZE_DEFINE_FIELDS(zeImage)
ZE_DEFINE_OBJECT(zeImageList, zeImage)

namespace {

// Channels of 0xAARRGGBB.
std::uint32_t channel(std::uint32_t argb, std::uint32_t shift) { return (argb >> shift) & 0xFFu; }

std::uint32_t packArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// An 8-bit channel to `bits` bits and back, rounding to the nearest level.
std::uint32_t reduce(std::uint32_t value, std::uint32_t bits)
{
    // Adding 127 before dividing rounds to nearest: 128 at 5 bits is (128 * 31 + 127) / 255 = 16.
    const std::uint32_t top = (1u << bits) - 1;
    return (value * top + 127) / 255;
}

std::uint32_t expand(std::uint32_t value, std::uint32_t bits)
{
    // Maps 0 to 0 and the top level to 255, so black and white stay exact; level 16 of 5 bits
    // becomes (16 * 255 + 15) / 31 = 132. Reducing that again gives 16.
    const std::uint32_t top = (1u << bits) - 1;
    return (value * 255 + top / 2) / top;
}

std::uint32_t luminance(std::uint32_t argb)
{
    // The weights add up to 256, so a grey keeps its value and white stays 255; the 128 rounds the
    // shift.
    return (77 * channel(argb, 16) + 150 * channel(argb, 8) + 29 * channel(argb, 0) + 128) >> 8;
}

// Assembles the word from single bytes, so the result does not depend on the byte order of the
// host: bytes 0x34, 0x12 give 0x1234.
std::uint32_t readWord(const std::uint8_t* pixel, std::int32_t bytes)
{
    std::uint32_t word = 0;
    for (std::int32_t i = bytes - 1; i >= 0; --i)
        word = (word << 8) | pixel[i];
    return word;
}

void writeWord(std::uint8_t* pixel, std::int32_t bytes, std::uint32_t word)
{
    for (std::int32_t i = 0; i < bytes; ++i, word >>= 8)
        pixel[i] = static_cast<std::uint8_t>(word & 0xFFu);
}

// Formats without alpha come out opaque, A8 comes out white, and a palette index without a table
// gives 0. For example, RGB565 0xF800 has red 31 and becomes 0xFFFF0000.
std::uint32_t decode(ZE_GFX_TEXTURE_FORMAT format, std::uint32_t w, const zeClut* clut)
{
    switch (format)
    {
    case ZE_GFX_TEXTURE_FORMAT_RGB565:
        return packArgb(255, expand(w >> 11 & 31, 5), expand(w >> 5 & 63, 6), expand(w & 31, 5));
    case ZE_GFX_TEXTURE_FORMAT_RGB888:
    case ZE_GFX_TEXTURE_FORMAT_XRGB8888: return w | 0xFF000000u;
    case ZE_GFX_TEXTURE_FORMAT_L8: return packArgb(255, w, w, w);
    case ZE_GFX_TEXTURE_FORMAT_ARGB1555:
        return packArgb((w >> 15) != 0 ? 255 : 0, expand(w >> 10 & 31, 5), expand(w >> 5 & 31, 5), expand(w & 31, 5));
    case ZE_GFX_TEXTURE_FORMAT_ARGB4444:
        return packArgb(expand(w >> 12 & 15, 4), expand(w >> 8 & 15, 4), expand(w >> 4 & 15, 4), expand(w & 15, 4));
    case ZE_GFX_TEXTURE_FORMAT_ARGB8888: return w;
    case ZE_GFX_TEXTURE_FORMAT_A8: return packArgb(w, 255, 255, 255);
    case ZE_GFX_TEXTURE_FORMAT_AL88: return packArgb(w >> 8, w & 255, w & 255, w & 255);
    case ZE_GFX_TEXTURE_FORMAT_P8: return clut != nullptr ? clut->getEntry(static_cast<std::int32_t>(w)) : 0;
    default: return 0;
    }
}

// Channels the format lacks are dropped. ARGB1555 keeps alpha as one bit set from 128 up, so
// 0x80FF0000 becomes 0xFC00. P8 ends in the default, as no palette search exists; setPixel refuses
// it beforehand.
std::uint32_t encode(ZE_GFX_TEXTURE_FORMAT format, std::uint32_t argb)
{
    const std::uint32_t a = channel(argb, 24), r = channel(argb, 16), g = channel(argb, 8), b = channel(argb, 0);
    switch (format)
    {
    case ZE_GFX_TEXTURE_FORMAT_RGB565: return reduce(r, 5) << 11 | reduce(g, 6) << 5 | reduce(b, 5);
    case ZE_GFX_TEXTURE_FORMAT_RGB888:
    case ZE_GFX_TEXTURE_FORMAT_XRGB8888: return argb & 0x00FFFFFFu;
    case ZE_GFX_TEXTURE_FORMAT_L8: return luminance(argb);
    case ZE_GFX_TEXTURE_FORMAT_ARGB1555:
        return (a >= 128 ? 1u : 0u) << 15 | reduce(r, 5) << 10 | reduce(g, 5) << 5 | reduce(b, 5);
    case ZE_GFX_TEXTURE_FORMAT_ARGB4444:
        return reduce(a, 4) << 12 | reduce(r, 4) << 8 | reduce(g, 4) << 4 | reduce(b, 4);
    case ZE_GFX_TEXTURE_FORMAT_ARGB8888: return argb;
    case ZE_GFX_TEXTURE_FORMAT_A8: return a;
    case ZE_GFX_TEXTURE_FORMAT_AL88: return a << 8 | luminance(argb);
    default: return 0;
    }
}

} // namespace

// The 0 for an unknown format doubles as the validity test used by byteCountOf, canConvert and
// validate.
std::int32_t zeImage::getBitsPerPixel(ZE_GFX_TEXTURE_FORMAT format)
{
    // In the order of ZE_GFX_TEXTURE_FORMAT.
    static constexpr std::int32_t bits[] = {16, 24, 32, 8, 16, 16, 32, 8, 16, 8};
    return format >= 0 && format < static_cast<std::int32_t>(std::size(bits)) ? bits[format] : 0;
}

std::int64_t zeImage::byteCountOf(ZE_GFX_TEXTURE_FORMAT format, std::int32_t width, std::int32_t height)
{
    const std::int64_t bytes = static_cast<std::int64_t>(width) * height * (getBitsPerPixel(format) / 8);
    // Signs are tested separately because two negative sizes have a positive product. 40000 by
    // 20000 ARGB8888 needs 3200000000 bytes, above the 32-bit limit, and gives -1. A zero size is
    // valid and gives 0.
    if (getBitsPerPixel(format) == 0 || width < 0 || height < 0 || bytes > std::numeric_limits<std::int32_t>::max())
        return -1;
    return bytes;
}

bool zeImage::reshape(ZE_GFX_TEXTURE_FORMAT format, std::int32_t width, std::int32_t height)
{
    const std::int64_t bytes = byteCountOf(format, width, height);
    if (bytes < 0 || !_pixels.resize(static_cast<std::int32_t>(bytes), getMemoryPool()))
        return false;
    // Set only once the buffer has been resized, so that format and size do not describe pixels
    // that could not be allocated.
    _format = format;
    _width = width;
    _height = height;
    return true;
}

bool zeImage::loadBuffer(const void* pixels, ZE_GFX_TEXTURE_FORMAT format, std::int32_t width, std::int32_t height)
{
    // Checked before the clear, so bad arguments leave the image untouched. `pixels` must not
    // point into this image's own buffer, which is cleared before the copy.
    if (byteCountOf(format, width, height) < 0)
        return false;
    _pixels.clear();
    if (!reshape(format, width, height))
        return false;
    if (pixels != nullptr && _pixels.count() > 0)
        std::memcpy(_pixels.data(), pixels, static_cast<std::size_t>(_pixels.count()));
    return true;
}

// P8 can only come from P8, because no colour table is ever built from colours.
bool zeImage::canConvert(ZE_GFX_TEXTURE_FORMAT format) const
{
    return getBitsPerPixel(format) > 0 && getBitsPerPixel(_format) > 0 &&
           (format != ZE_GFX_TEXTURE_FORMAT_P8 || _format == ZE_GFX_TEXTURE_FORMAT_P8);
}

bool zeImage::convert(ZE_GFX_TEXTURE_FORMAT format, const zeImage* source)
{
    if (source == nullptr)
        source = this;
    if (!source->canConvert(format) || byteCountOf(format, source->_width, source->_height) < 0)
        return false;
    if (source == this && format == _format)
        return true;
    // The source is another image here, since P8 to P8 in place has already returned. Indices are
    // copied unchanged, so the table they refer to has to come along.
    if (format == ZE_GFX_TEXTURE_FORMAT_P8)
    {
        _clut = source->_clut;
        return loadBuffer(source->_pixels.data(), format, source->_width, source->_height);
    }
    // All colours are decoded first because the source may be this image: loadBuffer discards its
    // pixels, and the colour table needed to decode them is dropped afterwards.
    std::vector<std::uint32_t> colors;
    colors.reserve(static_cast<std::size_t>(source->_width) * static_cast<std::size_t>(source->_height));
    for (std::int32_t y = 0; y < source->_height; ++y)
        for (std::int32_t x = 0; x < source->_width; ++x)
            colors.push_back(source->getPixel(x, y));
    const std::int32_t width = source->_width;
    if (!loadBuffer(nullptr, format, width, source->_height))
        return false;
    _clut = nullptr;
    // With width 4, colour 5 goes to x 1, y 1. A zero width leaves no colours, so the division is
    // not reached.
    for (std::size_t i = 0; i < colors.size(); ++i)
        setPixel(static_cast<std::int32_t>(i % static_cast<std::size_t>(width)),
                 static_cast<std::int32_t>(i / static_cast<std::size_t>(width)), colors[i]);
    return true;
}

std::uint8_t* zeImage::pixelAddress(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return nullptr;
    // Rows follow each other without padding: x 1, y 2 at width 4 is pixel 9.
    const std::int64_t pixel = static_cast<std::int64_t>(y) * _width + x;
    return _pixels.data() + pixel * (getTotalBitsPerPixel() / 8);
}

// Outside the image the result is 0, which a transparent black pixel also gives.
std::uint32_t zeImage::getPixel(std::int32_t x, std::int32_t y) const
{
    const std::uint8_t* pixel = pixelAddress(x, y);
    return pixel != nullptr ? decode(_format, readWord(pixel, getTotalBitsPerPixel() / 8), _clut.get()) : 0;
}

bool zeImage::setPixel(std::int32_t x, std::int32_t y, std::uint32_t argb)
{
    std::uint8_t* pixel = pixelAddress(x, y);
    if (pixel == nullptr || _format == ZE_GFX_TEXTURE_FORMAT_P8)
        return false;
    writeWord(pixel, getTotalBitsPerPixel() / 8, encode(_format, argb));
    return true;
}

// Returns false when it had to empty the image; a second call then succeeds, as 0 by 0 needs 0
// bytes. A known format is kept, an unknown one replaced.
bool zeImage::validate()
{
    if (byteCountOf(_format, _width, _height) == _pixels.count())
        return true;
    _width = 0;
    _height = 0;
    if (getBitsPerPixel(_format) == 0)
        _format = ZE_GFX_TEXTURE_FORMAT_ARGB8888;
    _pixels.clear();
    return false;
}

void zeImage::postFileRead()
{
    zeObject::postFileRead();
    if (!validate())
        Core::zeReportWarning("zeImage %s: the stored pixels do not match the stored format and size; the image "
                              "is left empty", getName() != nullptr ? getName() : "(unnamed)");
}

} // namespace Qel::Gfx
