/*
 * Decodes TGA bytes in memory into an ARGB8888 image. The header is read first and unsupported
 * kinds, empty or oversized pictures and data too short for the pixel count are refused before the
 * pixel buffer is allocated. One loop then unpacks both plain and run-length data, checking each
 * step against the remaining bytes, and the rows are flipped if the file stores the bottom one
 * first.
 */
#include <zesg/import/zeTGAImage.h>

#include <zesg/platform/gl/zeImageFile.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Qel::Import {

namespace {

constexpr std::size_t kHeaderSize = 18;
/// A run-length packet: one count byte, then one pixel (a run) or up to this many (literals).
constexpr std::size_t kMaxPacketPixels = 128;

/// The header fields the decoder uses.
struct Header
{
    std::uint8_t idLength;
    std::uint8_t colourMapType;
    std::uint8_t imageType;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bytesPerPixel;
    bool topRowFirst;
};

Header readHeader(const std::uint8_t* bytes)
{
    // Sizes are two bytes, low byte first: 0x00 0x02 gives 512. They lie between 0 and 65535,
    // never negative. Bits per pixel become whole bytes, so 24 gives 3.
    return {bytes[0],
            bytes[1],
            bytes[2],
            bytes[12] | (bytes[13] << 8),
            bytes[14] | (bytes[15] << 8),
            bytes[16] / 8,
            (bytes[17] & 0x20) != 0};
}

/// The pixel's colour as 0xAARRGGBB.
std::uint32_t colourOf(const std::uint8_t* pixel, std::int32_t bytesPerPixel)
{
    // One byte per pixel means grey here, as decode() lets no other kind through with that size.
    // The multiplication copies the byte into red, green and blue: 0x80 becomes 0xFF808080.
    if (bytesPerPixel == 1)
        return 0xFF000000u | pixel[0] * 0x010101u;
    const std::uint32_t alpha = bytesPerPixel == 4 ? pixel[3] : 0xFFu;
    // The file stores blue, green, red and then alpha, so the bytes 10 20 30 (hex) become
    // 0xFF302010. Three-byte pixels are opaque.
    return alpha << 24 | static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[0];
}

/// Reads the pixels in file order from `at`; false when the bytes end too early.
bool readPixels(const std::uint8_t* at, const std::uint8_t* end, const Header& header, bool runLength,
                std::vector<std::uint32_t>& pixels)
{
    const auto step = static_cast<std::size_t>(header.bytesPerPixel);
    std::size_t written = 0;
    while (written < pixels.size())
    {
        // Without run-length coding each pass handles one literal pixel, so the checks below serve
        // both forms.
        std::size_t count = 1;
        bool repeated = false;
        if (runLength)
        {
            if (at == end)
                return false;
            // The top bit marks a run and the low seven bits hold the count less one. With 3-byte
            // pixels, 0x83 is followed by 3 bytes and gives 4 equal pixels, while 0x03 is followed
            // by 12 bytes and gives 4 separate ones.
            repeated = (*at & 0x80) != 0;
            count = (*at & 0x7Fu) + 1u;
            ++at;
        }
        // A packet reaching past the last pixel is refused, which keeps the writes below inside
        // `pixels`.
        if (count > pixels.size() - written)
            return false;
        const std::size_t bytes = repeated ? step : count * step;
        if (static_cast<std::size_t>(end - at) < bytes)
            return false;
        for (std::size_t i = 0; i < count; ++i)
            pixels[written++] = colourOf(repeated ? at : at + i * step, header.bytesPerPixel);
        at += bytes;
    }
    return true;
}

} // namespace

zeSmartPointer<Gfx::zeImage> zeTGAImage::decode(const std::uint8_t* bytes, std::size_t size, std::string& error)
{
    if (size < kHeaderSize)
    {
        error = "too short for a TGA picture";
        return nullptr;
    }
    const Header header = readHeader(bytes);
    const bool trueColour = header.imageType == 2 || header.imageType == 10;
    const bool grey = header.imageType == 3 || header.imageType == 11;
    if (header.colourMapType != 0 || !(trueColour || grey) ||
        !(grey ? header.bytesPerPixel == 1 : header.bytesPerPixel == 3 || header.bytesPerPixel == 4))
    {
        error = "a kind of TGA picture that is not read (only true-colour and grey pictures are)";
        return nullptr;
    }
    if (header.width == 0 || header.height == 0)
    {
        error = "a TGA picture without pixels";
        return nullptr;
    }
    if (header.width > Gfx::zeImageFile::kMaxSide || header.height > Gfx::zeImageFile::kMaxSide)
    {
        error = "the TGA picture is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                ", more than " + std::to_string(Gfx::zeImageFile::kMaxSide) + " on a side";
        return nullptr;
    }
    // The pixels follow the id text directly, since pictures with a colour map were refused above.
    const std::size_t start = kHeaderSize + header.idLength;
    const bool runLength = header.imageType >= 9;
    const std::size_t count = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    // The least data that many pixels take, checked before they are allocated.
    const auto step = static_cast<std::size_t>(header.bytesPerPixel);
    // The best case for run-length data is full runs of 128 pixels. With 3-byte pixels, 300 pixels
    // need at least 3 packets of 4 bytes, 12 in all, against 900 bytes uncompressed. Packets may
    // still turn out shorter, so readPixels() checks again.
    const std::size_t least = runLength ? (count + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + step) : count * step;
    // `start > size` is tested first because the unsigned subtraction would wrap around.
    if (start > size || size - start < least)
    {
        error = "the TGA picture's data ends early";
        return nullptr;
    }
    std::vector<std::uint32_t> pixels(count);
    if (!readPixels(bytes + start, bytes + size, header, runLength, pixels))
    {
        error = "the TGA picture's data ends early";
        return nullptr;
    }
    if (!header.topRowFirst)
    {
        const auto rowLength = static_cast<std::ptrdiff_t>(header.width);
        // Swaps rows from the outside in. With 3 rows, the first and last change places and the
        // loop ends when both iterators meet on the middle one.
        for (auto top = pixels.begin(), bottom = pixels.end() - rowLength; top < bottom; top += rowLength, bottom -= rowLength)
            std::swap_ranges(top, top + rowLength, bottom);
    }
    zeSmartPointer<Gfx::zeImage> image = Gfx::zeImage::_instantiateRef();
    if (!image->loadBuffer(pixels.data(), Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, header.width, header.height))
    {
        error = "no memory for the TGA picture";
        return nullptr;
    }
    return image;
}

} // namespace Qel::Import
