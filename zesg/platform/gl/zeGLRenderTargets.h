#pragma once

#include <zesg/platform/attrs/zeCopyRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeRenderDestinationAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gl/zeGLTextureCache.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Qel::Gfx {

/// Where drawing goes: a framebuffer of a size. A texture's framebuffer is flipped: its rows run
/// from the top, as the rows of images do, so that what is drawn into a texture samples the way
/// a loaded picture does.
struct zeGLTarget
{
    std::uint32_t framebuffer = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool flipped = false;
};

/// The surface and the render destinations: framebuffer objects drawing into the OpenGL copies
/// of textures (zeGLTextureCache::defineDrawn), with a depth and stencil buffer of their own when
/// asked. A destination's size is its own, else its texture's level-0 image's, else the
/// surface's. Leaving a texture's framebuffer makes the texture's mip levels from what was drawn.
/// A destination without a texture draws to the surface. The object holds a reference on every
/// destination it defined; sweep() drops those nobody else holds. Every call needs the OpenGL
/// context current.
class zeGLRenderTargets
{
public:
    zeGLRenderTargets() = default;
    zeGLRenderTargets(const zeGLRenderTargets&) = delete;
    zeGLRenderTargets& operator=(const zeGLRenderTargets&) = delete;

    /// The device's framebuffer and size; drawing goes there from now on.
    void setSurface(std::uint32_t framebuffer, std::int32_t width, std::int32_t height);
    const zeGLTarget& getCurrent() const { return _current; }
    /// True while drawing goes to the device's framebuffer.
    bool isSurfaceCurrent() const { return _current.framebuffer == _surface.framebuffer; }

    /// Defines the framebuffer of `destination` (again when its size or texture changed).
    void define(Attrs::zeRenderDestinationAttr& destination, zeGLTextureCache& textures);
    /// Sends drawing to `destination` (null: the surface) and returns where it goes now.
    const zeGLTarget& select(Attrs::zeRenderDestinationAttr* destination, zeGLTextureCache& textures);
    /// Copies what `copy`'s destination (none: the surface) holds into its texture and image.
    void copy(const Attrs::zeCopyRenderDestinationAttr& copy, zeGLTextureCache& textures);

    /// Deletes the framebuffers of destinations only this object holds.
    void sweep();
    /// Deletes every framebuffer it made.
    void clear();

private:
    struct Destination
    {
        zeSmartPointer<Attrs::zeRenderDestinationAttr> destination;
        zeGLTarget target;
        std::uint32_t texture = 0;
        std::uint32_t depth = 0;
    };

    /// The destination's entry, defined; null when it has no texture.
    Destination* find(Attrs::zeRenderDestinationAttr& destination, zeGLTextureCache& textures);
    void attach(Destination& entry, std::uint32_t texture, bool depth);
    /// `source` as top-first ARGB8888 pixels in `image`.
    void read(const zeGLTarget& source, zeImage& image);
    /// `source` into `texture`, top row first.
    void blit(const zeGLTarget& source, Attrs::zeTextureAttr& texture, zeGLTextureCache& textures);
    void leaveTexture();
    static void release(Destination& entry);

    std::unordered_map<const Attrs::zeRenderDestinationAttr*, Destination> _destinations;
    zeGLTarget _surface;
    zeGLTarget _current;
    zeSmartPointer<Attrs::zeRenderDestinationAttr> _selected;
    std::uint32_t _selectedTexture = 0;
    std::uint32_t _copyFramebuffer = 0;
    std::vector<std::uint8_t> _rows;
};

} // namespace Qel::Gfx
