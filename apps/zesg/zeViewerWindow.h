#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gfx/zeImage.h>

#include <cstdint>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace Qel::Apps {

/// What the user did since the last frame.
struct zeViewerInput
{
    bool quit = false;
    bool pause = false;        ///< space: stop or restart the clock
    bool step = false;         ///< '.' or right arrow: the clock 1/30 s on
    bool resetOrbit = false;   ///< 'r'
    std::int32_t camera = -1;  ///< '0' (the orbit) to '9' (the file's ninth camera); -1: none
    std::int32_t dragX = 0;    ///< pixels dragged with the left button held
    std::int32_t dragY = 0;
    float wheel = 0;           ///< wheel steps, away from the user positive
};

/// The viewer's window (SDL2). It shows pictures the OpenGL backend drew off-screen: each frame
/// is uploaded into a texture of SDL's software renderer and presented. Keeping the drawing in
/// the one headless context the rest of the library uses means the window shows exactly what
/// `zesg render` writes, and SDL never has to share a thread's current GL context with it.
class zeViewerWindow
{
public:
    zeViewerWindow() = default;
    ~zeViewerWindow();
    zeViewerWindow(const zeViewerWindow&) = delete;
    zeViewerWindow& operator=(const zeViewerWindow&) = delete;

    /// Opens a `width` × `height` window titled `title`; false with the reason in `error` (no
    /// display, or SDL cannot make a window there).
    bool open(const std::string& title, std::int32_t width, std::int32_t height, std::string& error);
    /// Shows `picture` (ARGB8888, the window's size) in the window.
    void present(const Gfx::zeImage& picture);
    /// Collects what happened since the last call into `input`; with `wait`, sleeps until
    /// something happens (or a tenth of a second passes) when nothing has.
    void poll(zeViewerInput& input, bool wait);
    /// What the window shows now, as an ARGB8888 image; null when it cannot be read.
    zeSmartPointer<Gfx::zeImage> readBack() const;

private:
    void close();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    std::int32_t _width = 0;
    std::int32_t _height = 0;
};

} // namespace Qel::Apps
