#pragma once

#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/attrs/zeTextureCubeAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gfx/zeImage.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Qel::Gfx {

/// One OpenGL texture: its name and target (2D or cube map); a null name when the texture has
/// no usable images.
struct zeGLTexture
{
    std::uint32_t name = 0;
    std::uint32_t target = 0;
};

/// OpenGL textures made from the images of texture attributes, each made the first time its
/// attribute is defined or bound and made again when its images changed: another image object
/// at a level or face, another level count, or an image that changed size, format or pixel
/// buffer. Pixels rewritten in place are not noticed; setting the image again is. Once made, a
/// texture survives its attribute releasing the images (zeTextureAttr::releaseImage).
///
/// Level 0 gives the size; further levels are used while each halves the previous one, and a
/// texture with only level 0 gets its mip levels generated. Cube textures need six square faces
/// of one size. Images of any format are uploaded as 8-bit RGBA, rows from the top, so texture
/// coordinate (0, 0) is the top left corner of the image.
///
/// The cache holds a reference on each texture attribute it made a texture for; sweep() drops
/// those nobody else holds. Every call needs the OpenGL context current; making a texture keeps
/// the texture bindings of the active unit as they were.
class zeGLTextureCache
{
public:
    zeGLTextureCache() = default;
    zeGLTextureCache(const zeGLTextureCache&) = delete;
    zeGLTextureCache& operator=(const zeGLTextureCache&) = delete;

    /// The OpenGL texture of `texture`, made or remade from its images when needed (a texture
    /// drawn into keeps what was drawn).
    zeGLTexture define(Attrs::zeTextureAttr& texture);
    /// The OpenGL texture of `texture` as something to draw into: a 2D texture of `width` ×
    /// `height` (made again at another size) that keeps what is drawn or copied into it, whatever
    /// the attribute's images, until it is released.
    zeGLTexture defineDrawn(Attrs::zeTextureAttr& texture, std::int32_t width, std::int32_t height);
    /// Deletes the texture of `texture` (the next define makes it again).
    void release(const Attrs::zeTextureAttr& texture);
    /// Deletes the textures of attributes only the cache still holds.
    void sweep();
    /// Deletes every texture.
    void clear();

private:
    /// What an image slot (a level, or a face of a level) held when the texture was made.
    struct Slot
    {
        const zeImage* image = nullptr;
        const std::uint8_t* pixels = nullptr;
        std::int32_t width = 0;
        std::int32_t height = 0;
        ZE_GFX_TEXTURE_FORMAT format = ZE_GFX_TEXTURE_FORMAT_ARGB8888;
    };
    struct Entry
    {
        zeSmartPointer<Attrs::zeTextureAttr> texture;
        zeGLTexture gl;
        std::vector<Slot> slots;
        /// Drawn into: the size of its storage, 0 × 0 when made from images.
        std::int32_t drawnWidth = 0;
        std::int32_t drawnHeight = 0;
    };

    static std::int32_t slotCount(const Attrs::zeTextureAttr& texture);
    static zeImage* slotImage(const Attrs::zeTextureAttr& texture, std::int32_t slot);
    static Slot describe(zeImage* image);
    static bool isCurrent(const Entry& entry);
    void make(Entry& entry);
    /// Fill the bound texture; false when there is no usable image.
    bool make2D(const Attrs::zeTextureAttr& texture);
    bool makeCube(const Attrs::zeTextureCubeAttr& texture);
    /// The number of levels from 0 on whose images halve the previous level, reading the image
    /// of (level, face) from `imageOf`.
    template <class ImageOf>
    static std::int32_t countLevels(ImageOf imageOf, std::int32_t faces);
    void upload(std::uint32_t target, std::int32_t level, zeImage& image);
    static void finishLevels(std::uint32_t target, std::int32_t levels);
    void deleteTexture(Entry& entry);

    std::unordered_map<const Attrs::zeTextureAttr*, Entry> _entries;
    // The image a level of another format is converted into before it is uploaded.
    zeSmartPointer<zeImage> _converted;
};

} // namespace Qel::Gfx
