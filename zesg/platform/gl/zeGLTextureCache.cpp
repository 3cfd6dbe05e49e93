/*
 * Turns the images of texture attributes into OpenGL textures, one map entry per attribute. define
 * records a slot for each image and on later calls compares those slots with the attribute to
 * decide whether make has to run again; make counts the usable levels, uploads them and settles
 * the mipmap range. defineDrawn takes an entry over for drawing, and define then returns it
 * unchanged until release. An entry holds a reference on its attribute, which keeps the raw
 * pointer used as its map key valid.
 */
#include <zesg/platform/gl/zeGLTextureCache.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <algorithm>

namespace Qel::Gfx {

namespace {

GLenum bindingOf(GLenum target)
{
    return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D;
}

bool isCube(const Attrs::zeTextureAttr& texture)
{
    return Attrs::zeTextureCubeAttr::dynamicCast(&texture) != nullptr;
}

} // namespace

std::int32_t zeGLTextureCache::slotCount(const Attrs::zeTextureAttr& texture)
{
    const auto* cube = Attrs::zeTextureCubeAttr::dynamicCast(&texture);
    return cube != nullptr ? cube->_cubeImages->getCount() : texture.getLevelCount();
}

zeImage* zeGLTextureCache::slotImage(const Attrs::zeTextureAttr& texture, std::int32_t slot)
{
    const auto* cube = Attrs::zeTextureCubeAttr::dynamicCast(&texture);
    return cube != nullptr ? cube->_cubeImages->get(slot) : texture.getImage(slot);
}

// A missing image gives the default slot with null pointers, so a gap equals a gap and filling it
// later counts as a change.
zeGLTextureCache::Slot zeGLTextureCache::describe(zeImage* image)
{
    if (image == nullptr)
        return {};
    return {image, image->getPixels(), image->getWidth(), image->getHeight(), image->getFormat()};
}

bool zeGLTextureCache::isCurrent(const Entry& entry)
{
    const Attrs::zeTextureAttr& texture = *entry.texture;
    // Released images leave the copy the device holds.
    if (!texture.imageIsPresent())
        return true;
    if (slotCount(texture) != static_cast<std::int32_t>(entry.slots.size()))
        return false;
    for (std::size_t i = 0; i < entry.slots.size(); ++i)
    {
        const Slot now = describe(slotImage(texture, static_cast<std::int32_t>(i)));
        const Slot& then = entry.slots[i];
        // The recorded pointers are compared and not dereferenced, so they may outlive the images
        // they came from.
        if (now.image != then.image || now.pixels != then.pixels || now.width != then.width ||
            now.height != then.height || now.format != then.format)
            return false;
    }
    return true;
}

zeGLTexture zeGLTextureCache::define(Attrs::zeTextureAttr& texture)
{
    // try_emplace leaves an existing entry alone, so only a new one is made unconditionally. A
    // nonzero drawnWidth skips the image comparison, because remaking would overwrite what was
    // drawn.
    auto [position, added] = _entries.try_emplace(&texture);
    Entry& entry = position->second;
    if (added)
    {
        entry.texture = &texture;
        make(entry);
    }
    else if (entry.drawnWidth == 0 && !isCurrent(entry))
        make(entry);
    return entry.gl;
}

zeGLTexture zeGLTextureCache::defineDrawn(Attrs::zeTextureAttr& texture, std::int32_t width, std::int32_t height)
{
    Entry& entry = _entries[&texture];
    entry.texture = &texture;
    // Returning early is what preserves the drawn pixels, since glTexImage2D below replaces the
    // storage.
    if (entry.drawnWidth == width && entry.drawnHeight == height && entry.gl.target == GL_TEXTURE_2D)
        return entry.gl;
    // A cube name cannot be bound as 2D and has to go; an existing 2D name is kept, so stages that
    // have it bound see the new storage.
    if (entry.gl.target != GL_TEXTURE_2D)
        deleteTexture(entry);
    if (entry.gl.name == 0)
        glGenTextures(1, &entry.gl.name);
    entry.gl.target = GL_TEXTURE_2D;
    entry.slots.clear();
    entry.drawnWidth = width;
    entry.drawnHeight = height;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, entry.gl.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    finishLevels(GL_TEXTURE_2D, 1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return entry.gl;
}

void zeGLTextureCache::make(Entry& entry)
{
    const Attrs::zeTextureAttr& texture = *entry.texture;
    // Slots are recorded even when no texture can be made, so define does not retry unusable
    // images on every call but waits for one to change.
    entry.slots.clear();
    for (std::int32_t slot = 0; slot < slotCount(texture); ++slot)
        entry.slots.push_back(describe(slotImage(texture, slot)));
    const GLenum target = isCube(texture) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // A name keeps the target it was first bound to, so a change between 2D and cube needs a new
    // one.
    if (entry.gl.name == 0 || entry.gl.target != target)
    {
        deleteTexture(entry);
        glGenTextures(1, &entry.gl.name);
        entry.gl.target = target;
    }
    GLint previous = 0;
    glGetIntegerv(bindingOf(target), &previous);
    glBindTexture(target, entry.gl.name);
    const auto* cube = Attrs::zeTextureCubeAttr::dynamicCast(&texture);
    const bool made = cube != nullptr ? makeCube(*cube) : make2D(texture);
    // Restored before the deletion: if the previous binding was this very name, binding it after
    // glDeleteTextures would create an empty texture under it.
    glBindTexture(target, static_cast<GLuint>(previous));
    if (!made)
        deleteTexture(entry);
}

// Each level must be half the one before, rounded down and at least 1, on each face. A base of 8 ×
// 2 expects 4 × 1, 2 × 1 and 1 × 1, giving 4 levels; without the 2 × 1 image the result is 2. The
// count may ask for a level past the last one and relies on null or another size to end it.
template <class ImageOf>
std::int32_t zeGLTextureCache::countLevels(ImageOf imageOf, std::int32_t faces)
{
    const zeImage* base = imageOf(0, 0);
    if (base == nullptr || base->getWidth() <= 0 || base->getHeight() <= 0 ||
        (faces > 1 && base->getWidth() != base->getHeight()))
        return 0;
    for (std::int32_t levels = 0;; ++levels)
    {
        const std::int32_t width = std::max(1, base->getWidth() >> levels);
        const std::int32_t height = std::max(1, base->getHeight() >> levels);
        for (std::int32_t face = 0; face < faces; ++face)
        {
            const zeImage* image = imageOf(levels, face);
            if (image == nullptr || image->getWidth() != width || image->getHeight() != height)
                return levels;
        }
        if (width == 1 && height == 1)
            return levels + 1;
    }
}

bool zeGLTextureCache::make2D(const Attrs::zeTextureAttr& texture)
{
    const std::int32_t levels =
        countLevels([&](std::int32_t level, std::int32_t) { return texture.getImage(level); }, 1);
    for (std::int32_t level = 0; level < levels; ++level)
        upload(GL_TEXTURE_2D, level, *texture.getImage(level));
    finishLevels(GL_TEXTURE_2D, levels);
    return levels > 0;
}

bool zeGLTextureCache::makeCube(const Attrs::zeTextureCubeAttr& texture)
{
    const auto imageOf = [&](std::int32_t level, std::int32_t face) {
        return texture.getCubeImage(static_cast<Attrs::zeTextureCubeAttr::CUBE_FACE>(face), level);
    };
    const std::int32_t levels = countLevels(imageOf, Attrs::zeTextureCubeAttr::kFaceCount);
    // The face targets have consecutive values from positive X, so CUBE_FACE must number the faces
    // in that same order.
    for (std::int32_t level = 0; level < levels; ++level)
        for (std::int32_t face = 0; face < Attrs::zeTextureCubeAttr::kFaceCount; ++face)
            upload(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), level, *imageOf(level, face));
    finishLevels(GL_TEXTURE_CUBE_MAP, levels);
    return levels > 0;
}

void zeGLTextureCache::upload(std::uint32_t target, std::int32_t level, zeImage& image)
{
    zeImage* pixels = &image;
    if (image.getFormat() != ZE_GFX_TEXTURE_FORMAT_ARGB8888)
    {
        // One scratch image serves all uploads, because glTexImage2D has read the pixels by the
        // time it returns.
        if (!_converted)
            _converted = zeImage::_instantiateRef();
        // A failed conversion leaves null pixels: the level still gets its size, with undefined
        // contents, so the chain stays complete.
        pixels = _converted->convert(ZE_GFX_TEXTURE_FORMAT_ARGB8888, &image) ? _converted.get() : nullptr;
    }
    // ARGB8888 words lie in memory as blue, green, red, alpha on the little-endian machines we
    // run on.
    glTexImage2D(target, level, GL_RGBA8, image.getWidth(), image.getHeight(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels != nullptr ? pixels->getPixels() : nullptr);
}

void zeGLTextureCache::finishLevels(std::uint32_t target, std::int32_t levels)
{
    if (levels == 0)
        return;
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // With several levels the range ends at the last one uploaded: 3 levels give a maximum of 2. A
    // single level leaves the range open for the generated ones, which are computed from level 0
    // and so must come after its upload.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels > 1 ? levels - 1 : 1000);
    if (levels == 1)
        glGenerateMipmap(target);
}

void zeGLTextureCache::deleteTexture(Entry& entry)
{
    if (entry.gl.name != 0)
        glDeleteTextures(1, &entry.gl.name);
    entry.gl = {};
}

// Erasing also drops the cache's reference, so a caller that goes on using the attribute needs its
// own.
void zeGLTextureCache::release(const Attrs::zeTextureAttr& texture)
{
    const auto position = _entries.find(&texture);
    if (position == _entries.end())
        return;
    deleteTexture(position->second);
    _entries.erase(position);
}

void zeGLTextureCache::sweep()
{
    for (auto position = _entries.begin(); position != _entries.end();)
    {
        // A count of 1 is the cache's own reference. The erase below drops it, and the attribute
        // with it.
        if (position->second.texture->getRefCount() > 1)
        {
            ++position;
            continue;
        }
        deleteTexture(position->second);
        position = _entries.erase(position);
    }
}

void zeGLTextureCache::clear()
{
    for (auto& [texture, entry] : _entries)
        deleteTexture(entry);
    _entries.clear();
}

} // namespace Qel::Gfx
