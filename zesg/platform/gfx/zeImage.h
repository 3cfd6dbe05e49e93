#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeStringRef.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/gfx/zeClut.h>
#include <zesg/platform/gfx/zeGfxTypes.h>

#include <cstdint>

namespace Qel::Gfx {

/// A picture: width × height pixels of one ZE_GFX_TEXTURE_FORMAT, rows from the top, tightly
/// packed, in the image's memory pool; palette images (P8) carry their colour table.
///
/// An image read from a scene file is checked in postFileRead: an unknown format, a negative
/// size or pixel bytes that do not match the size leave it empty (0 × 0), with a warning.
class zeImage : public Core::zeObject
{
    ZE_OBJECT(zeImage, Core::zeObject)

public:
    /// Replaces the pixels with a copy of `pixels` (width × height pixels of `format`, as laid
    /// out above; null: zero pixels). False, leaving the image as it was, for an unknown format,
    /// a negative size, too many bytes or no memory.
    bool loadBuffer(const void* pixels, ZE_GFX_TEXTURE_FORMAT format, std::int32_t width, std::int32_t height);
    /// Makes this image a copy of `source` (this image itself when null) converted to `format`;
    /// false, changing nothing, when the source cannot be converted to it.
    bool convert(ZE_GFX_TEXTURE_FORMAT format, const zeImage* source);
    /// True when this image can be converted to `format`: any known format converts to any other
    /// but P8, which only a palette image converts to (keeping its table).
    bool canConvert(ZE_GFX_TEXTURE_FORMAT format) const;

    ZE_GFX_TEXTURE_FORMAT getFormat() const { return _format; }
    std::int32_t getWidth() const { return _width; }
    std::int32_t getHeight() const { return _height; }
    /// The bits one pixel of the image takes.
    std::int32_t getTotalBitsPerPixel() const { return getBitsPerPixel(_format); }
    /// The bits one pixel of `format` takes; 0 for an unknown format.
    static std::int32_t getBitsPerPixel(ZE_GFX_TEXTURE_FORMAT format);
    /// True for the formats that carry alpha (4 and up).
    static bool hasAlpha(ZE_GFX_TEXTURE_FORMAT format) { return format >= ZE_GFX_TEXTURE_FORMAT_ARGB1555; }
    std::uint8_t* getPixels() { return _pixels.data(); }
    std::int32_t getByteCount() const { return _pixels.count(); }

    /// The pixel at (x, y) as 0xAARRGGBB (formats without alpha are opaque, A8 is white with
    /// alpha, a palette index beyond the table is 0); 0 outside the image.
    std::uint32_t getPixel(std::int32_t x, std::int32_t y) const;
    /// Stores 0xAARRGGBB at (x, y), reduced to the format; false outside the image and for
    /// palette images.
    bool setPixel(std::int32_t x, std::int32_t y, std::uint32_t argb);

    zeClut* getClut() const { return _clut.get(); }
    void setClut(zeClut* clut) { _clut = clut; }
    const char* getName() const { return _name.c_str(); }
    void setName(const char* name) { _name = Core::zeStringRef(name); }

    /// Checks format, size and bytes as for a file read (see above); false when it had to
    /// empty the image.
    bool validate();
    void postFileRead() override;

#define zeImage_FIELDS(FIELD)                                                                           \
    FIELD(Core::zeStringRef, name)                                                                            \
    FIELD(ZE_GFX_TEXTURE_FORMAT, format, .def(ZE_GFX_TEXTURE_FORMAT_ARGB8888))                          \
    FIELD(std::int32_t, width)                                                                          \
    FIELD(std::int32_t, height)                                                                         \
    FIELD(Core::zeMemoryRef<std::uint8_t>, pixels)                                                            \
    FIELD(zeSmartPointer<zeClut>, clut)
    ZE_FIELDS(zeImage)

private:
    /// The bytes of (format, width, height), or -1 when they are not a valid image.
    static std::int64_t byteCountOf(ZE_GFX_TEXTURE_FORMAT format, std::int32_t width, std::int32_t height);
    /// Resizes the pixels for (format, width, height); false as for loadBuffer.
    bool reshape(ZE_GFX_TEXTURE_FORMAT format, std::int32_t width, std::int32_t height);
    std::uint8_t* pixelAddress(std::int32_t x, std::int32_t y) const;
};

/// A counted list of images (the levels of a texture, the faces of a cube).
class zeImageList : public Core::zeTObjectList<zeImage, Core::zeObjectList>
{
    ZE_OBJECT(zeImageList, Core::zeObjectList)
};

} // namespace Qel::Gfx
