/*
 * Directs drawing to the device surface or to framebuffers whose colour buffer is a texture, and
 * copies either one into textures and images. define() and select() both go through find(), which
 * creates or refreshes the entry of a destination and calls attach() only when something it
 * depends on has changed. _current records where drawing goes, so methods that bind other
 * framebuffers on the way bind it again before they return. _selectedTexture names the texture
 * being drawn into; its mip levels are made when it is left or copied from.
 */
#include <zesg/platform/gl/zeGLRenderTargets.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <cstring>

namespace Qel::Gfx {

void zeGLRenderTargets::setSurface(std::uint32_t framebuffer, std::int32_t width, std::int32_t height)
{
    // Runs before the selection is dropped, because it needs _selectedTexture to finish the levels
    // of the texture drawn so far.
    leaveTexture();
    _selected = nullptr;
    _surface = {framebuffer, width, height, false};
    _current = _surface;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void zeGLRenderTargets::define(Attrs::zeRenderDestinationAttr& destination, zeGLTextureCache& textures)
{
    // find() may leave the framebuffer of this destination bound, so the current one is bound
    // again afterwards; defining does not redirect drawing.
    find(destination, textures);
    glBindFramebuffer(GL_FRAMEBUFFER, _current.framebuffer);
}

zeGLRenderTargets::Destination* zeGLRenderTargets::find(Attrs::zeRenderDestinationAttr& destination,
                                                        zeGLTextureCache& textures)
{
    Attrs::zeTextureAttr* texture = destination.getTexture();
    if (texture == nullptr)
        return nullptr;
    const zeImage* image = texture->getImage(0);
    std::int32_t width = destination.getWidth() > 0 ? destination.getWidth() : _surface.width;
    std::int32_t height = destination.getHeight() > 0 ? destination.getHeight() : _surface.height;
    // Only the width decides whether the image's size is taken, and then both sides come from it.
    // An unsized destination with a 256 × 128 image becomes 256 × 128; one with width 512 and no
    // height gets the surface's height.
    if (destination.getWidth() <= 0 && image != nullptr && image->getWidth() > 0)
    {
        width = image->getWidth();
        height = image->getHeight();
    }
    // A new entry has a null pointer, which marks it as lacking a framebuffer. The reference
    // stored then keeps the attribute alive, so its address, the key here, cannot come to mean
    // another object.
    Destination& entry = _destinations[&destination];
    if (!entry.destination)
    {
        entry.destination = &destination;
        glGenFramebuffers(1, &entry.target.framebuffer);
    }
    const zeGLTexture copy = textures.defineDrawn(*texture, width, height);
    const bool resized = entry.target.width != width || entry.target.height != height;
    entry.target = {entry.target.framebuffer, width, height, true};
    // The cache may answer with a different texture name even at the same size, so the name is
    // compared as well as the size and the wish for depth.
    if (resized || copy.name != entry.texture || destination.hasDepthBuffer() != (entry.depth != 0))
        attach(entry, copy.name, destination.hasDepthBuffer());
    return &entry;
}

void zeGLRenderTargets::attach(Destination& entry, std::uint32_t texture, bool depth)
{
    glBindFramebuffer(GL_FRAMEBUFFER, entry.target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    entry.texture = texture;
    // The depth buffer has to match the size of the target, so it is made anew on each attach.
    if (entry.depth != 0)
        glDeleteRenderbuffers(1, &entry.depth);
    entry.depth = 0;
    if (depth)
    {
        glGenRenderbuffers(1, &entry.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, entry.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, entry.target.width, entry.target.height);
    }
    // With no depth wanted, entry.depth is 0 here, which detaches whatever was attached before.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, entry.depth);
}

const zeGLTarget& zeGLRenderTargets::select(Attrs::zeRenderDestinationAttr* destination, zeGLTextureCache& textures)
{
    // Levels are made even when the same destination is selected again, since leaving comes before
    // looking at the new one.
    leaveTexture();
    const Destination* entry = destination != nullptr ? find(*destination, textures) : nullptr;
    _selected = entry != nullptr ? destination : nullptr;
    _selectedTexture = entry != nullptr ? entry->texture : 0;
    _current = entry != nullptr ? entry->target : _surface;
    glBindFramebuffer(GL_FRAMEBUFFER, _current.framebuffer);
    // A new target is drawn whole, as when the device switches its own.
    glViewport(0, 0, _current.width, _current.height);
    return _current;
}

void zeGLRenderTargets::leaveTexture()
{
    if (_selectedTexture != 0)
        glGenerateTextureMipmap(_selectedTexture);
    _selectedTexture = 0;
}

void zeGLRenderTargets::copy(const Attrs::zeCopyRenderDestinationAttr& copy, zeGLTextureCache& textures)
{
    Attrs::zeRenderDestinationAttr* destination = copy.getRenderDestinationAttr();
    const Destination* entry = destination != nullptr ? find(*destination, textures) : nullptr;
    const zeGLTarget source = entry != nullptr ? entry->target : _surface;
    // Drawn into so far: its levels are made before they are read.
    if (entry != nullptr && entry->texture == _selectedTexture)
        glGenerateTextureMipmap(_selectedTexture);
    if (copy.getImage() != nullptr)
        read(source, *copy.getImage());
    if (copy.getTexture() != nullptr)
        blit(source, *copy.getTexture(), textures);
    // Finding, reading and blitting change the framebuffer bindings; GL_FRAMEBUFFER restores both
    // the read and the draw binding.
    glBindFramebuffer(GL_FRAMEBUFFER, _current.framebuffer);
}

void zeGLRenderTargets::read(const zeGLTarget& source, zeImage& image)
{
    // An image of the right shape is written in place: copying every frame allocates nothing.
    const bool shaped = image.getFormat() == ZE_GFX_TEXTURE_FORMAT_ARGB8888 && image.getWidth() == source.width &&
                        image.getHeight() == source.height;
    if (!shaped && !image.loadBuffer(nullptr, ZE_GFX_TEXTURE_FORMAT_ARGB8888, source.width, source.height))
        return;
    const std::size_t row = static_cast<std::size_t>(source.width) * 4;
    _rows.resize(row * static_cast<std::size_t>(source.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer);
    // Rows are packed without padding, as the row size computed above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // BGRA bytes are ARGB8888 words on the little-endian machines we run on.
    glReadPixels(0, 0, source.width, source.height, GL_BGRA, GL_UNSIGNED_BYTE, _rows.data());
    for (std::int32_t y = 0; y < source.height; ++y)
    {
        // OpenGL returns the bottom row of the surface first. With height 4, image row 0 is taken
        // from row 3 there, but from row 0 of a flipped target.
        const std::int32_t from = source.flipped ? y : source.height - 1 - y;
        std::memcpy(image.getPixels() + static_cast<std::size_t>(y) * row,
                    _rows.data() + static_cast<std::size_t>(from) * row, row);
    }
}

void zeGLRenderTargets::blit(const zeGLTarget& source, Attrs::zeTextureAttr& texture, zeGLTextureCache& textures)
{
    const zeGLTexture copy = textures.defineDrawn(texture, source.width, source.height);
    // One framebuffer, made at the first copy, serves every blit; only its colour attachment
    // changes.
    if (_copyFramebuffer == 0)
        glGenFramebuffers(1, &_copyFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _copyFramebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy.name, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer);
    // The surface's rows run from the bottom, a texture's from the top.
    const GLint top = source.flipped ? 0 : source.height;
    glBlitFramebuffer(0, 0, source.width, source.height, 0, top, source.width, source.height - top,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glGenerateTextureMipmap(copy.name);
}

void zeGLRenderTargets::release(Destination& entry)
{
    // The colour texture is left alone, as its name came from the texture cache.
    glDeleteFramebuffers(1, &entry.target.framebuffer);
    if (entry.depth != 0)
        glDeleteRenderbuffers(1, &entry.depth);
}

void zeGLRenderTargets::sweep()
{
    for (auto position = _destinations.begin(); position != _destinations.end();)
    {
        // One reference is the entry's own. The selected destination is also held by _selected, so
        // it counts at least two and is not deleted while drawing goes to it.
        if (position->second.destination->getRefCount() > 1)
        {
            ++position;
            continue;
        }
        release(position->second);
        position = _destinations.erase(position);
    }
}

void zeGLRenderTargets::clear()
{
    for (auto& [destination, entry] : _destinations)
        release(entry);
    _destinations.clear();
    if (_copyFramebuffer != 0)
        glDeleteFramebuffers(1, &_copyFramebuffer);
    _copyFramebuffer = 0;
    _selected = nullptr;
    _selectedTexture = 0;
    _current = _surface;
}

} // namespace Qel::Gfx
