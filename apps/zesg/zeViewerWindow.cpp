/*
 * Shows finished pictures in an SDL window and gathers the user's input from it. open makes the
 * window, a software renderer on it and a streaming texture, each needing the one before; present
 * sends a picture through the texture to the window, and readBack reads the renderer's pixels.
 * poll adds the queued events to the caller's input. close releases everything, after a failed
 * open as well as from the destructor.
 */
#include "apps/zesg/zeViewerWindow.h"

#include <SDL.h>

#include <vector>

namespace Qel::Apps {

zeViewerWindow::~zeViewerWindow()
{
    close();
}

bool zeViewerWindow::open(const std::string& title, std::int32_t width, std::int32_t height, std::string& error)
{
    // The software renderer must not hand its frame buffer to OpenGL: this thread's context
    // is the device's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("no display for a window: ") + SDL_GetError();
        return false;
    }
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    if (_window != nullptr)
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (_renderer != nullptr)
        _texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (_texture == nullptr)
    {
        // The error text is fetched before close, whose SDL calls could replace it.
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

void zeViewerWindow::close()
{
    // Released in the reverse order of creation, since destroying a renderer also frees its
    // textures. The pointers are cleared below, so the destructor's second call after a failed
    // open finds nothing left to destroy.
    if (_texture != nullptr)
        SDL_DestroyTexture(_texture);
    if (_renderer != nullptr)
        SDL_DestroyRenderer(_renderer);
    if (_window != nullptr)
        SDL_DestroyWindow(_window);
    // SDL's own connections (the display's, the session bus's) close with its last subsystem.
    SDL_Quit();
    _texture = nullptr;
    _renderer = nullptr;
    _window = nullptr;
}

void zeViewerWindow::present(const Gfx::zeImage& picture)
{
    // ARGB8888 images hold each pixel as its blue, green, red and alpha bytes, in that order.
    if (_texture == nullptr || picture.getFormat() != Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888 ||
        picture.getWidth() != _width || picture.getHeight() != _height)
        return;
    // The row length handed over is _width * 4 bytes, so the picture's rows must follow each other
    // without padding.
    SDL_UpdateTexture(_texture, nullptr, const_cast<Gfx::zeImage&>(picture).getPixels(), _width * 4);
    SDL_RenderClear(_renderer);
    SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
    SDL_RenderPresent(_renderer);
}

void zeViewerWindow::poll(zeViewerInput& input, bool wait)
{
    SDL_Event event;
    // Only the first event may be waited for, 100 ms at most; the loop then drains the queue
    // without waiting.
    bool any = wait ? SDL_WaitEventTimeout(&event, 100) != 0 : SDL_PollEvent(&event) != 0;
    for (; any; any = SDL_PollEvent(&event) != 0)
    {
        if (event.type == SDL_QUIT)
            input.quit = true;
        else if (event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON_LMASK) != 0)
        {
            // Motions add up: events of 3 and 4 pixels in one poll give a drag of 7.
            input.dragX += event.motion.xrel;
            input.dragY += event.motion.yrel;
        }
        else if (event.type == SDL_MOUSEWHEEL)
            input.wheel += static_cast<float>(event.wheel.y);
        else if (event.type == SDL_KEYDOWN)
        {
            const SDL_Keycode key = event.key.keysym.sym;
            input.quit = input.quit || key == SDLK_ESCAPE || key == SDLK_q;
            // A space flips the flag, so two presses in one poll cancel out.
            input.pause = input.pause != (key == SDLK_SPACE);
            input.step = input.step || key == SDLK_PERIOD || key == SDLK_RIGHT;
            input.resetOrbit = input.resetOrbit || key == SDLK_r;
            // Of several digits in one poll the last one stays.
            if (key >= SDLK_0 && key <= SDLK_9)
                input.camera = static_cast<std::int32_t>(key - SDLK_0);
        }
    }
}

zeSmartPointer<Gfx::zeImage> zeViewerWindow::readBack() const
{
    if (_renderer == nullptr)
        return nullptr;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_BGRA32, pixels.data(), _width * 4) != 0)
        return nullptr;
    zeSmartPointer<Gfx::zeImage> image = Gfx::zeImage::_instantiateRef();
    if (!image->loadBuffer(pixels.data(), Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, _width, _height))
        return nullptr;
    return image;
}

} // namespace Qel::Apps
