#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Gfx {

/// A headless OpenGL device: an EGL context with no window system (Mesa's software rasteriser
/// on machines without a GPU, the GPU driver elsewhere) drawing into an off-screen framebuffer
/// of a chosen size with colour, depth and stencil.
class zeGLDevice
{
public:
    zeGLDevice() = default;
    zeGLDevice(const zeGLDevice&) = delete;
    zeGLDevice& operator=(const zeGLDevice&) = delete;
    ~zeGLDevice();

    /// Creates the context and a `width` x `height` framebuffer and makes them current; false,
    /// with getError() saying why, when no device can be opened.
    bool open(std::int32_t width, std::int32_t height);
    bool isOpen() const { return _context != nullptr; }
    /// Makes this device's context and framebuffer the current ones.
    bool makeCurrent();
    /// True while this device's context is the calling thread's current one.
    bool isCurrent() const;
    /// Resizes the framebuffer (its contents are lost).
    bool resize(std::int32_t width, std::int32_t height);

    /// The OpenGL framebuffer object the device draws into (0 before open).
    std::uint32_t getFramebuffer() const { return _framebuffer; }
    std::int32_t getWidth() const { return _width; }
    std::int32_t getHeight() const { return _height; }
    /// The renderer's name as the driver reports it.
    std::string getRenderer() const;
    const std::string& getError() const { return _error; }

    /// Reads the device's framebuffer as 8-bit RGBA rows, top row first.
    void readPixels(std::vector<std::uint8_t>& rgba) const;

private:
    bool fail(const std::string& what);
    bool createFramebuffer();
    void destroyFramebuffer();

    void* _display = nullptr;
    void* _context = nullptr;
    std::uint32_t _framebuffer = 0;
    std::uint32_t _renderbuffers[2] = {0, 0};
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::string _error;
};

} // namespace Qel::Gfx
