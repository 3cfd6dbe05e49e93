/*
 * Runs a scene in a window, from live input or from a script. Both loops fill a zeViewerInput and
 * pass it to apply, which changes the clock, the pause and the view; drawFrame then renders
 * off-screen, writes the status line into the picture and presents it. run opens the device and
 * the window and copies the first view before either loop starts. The loops share the clock
 * _seconds: the live one adds elapsed time, the scripted one fixed steps.
 */
#include "apps/zesg/zeViewer.h"

#include "apps/zesg/zeBitmapFont.h"
#include <zesg/platform/core/zeTimer.h>
#include <zesg/platform/gl/zeImageFile.h>

#include <cstdio>

namespace Qel::Apps {

namespace {

constexpr std::uint32_t kLineBackground = 0xFF202020;
constexpr std::uint32_t kLineText = 0xFFFFFFFF;

} // namespace

bool zeViewer::run(const zeViewerOptions& options, bool& noDevice, std::string& error)
{
    noDevice = false;
    // The device is tried before the window, so noDevice tells only of a failed device; a window
    // that cannot open leaves it false.
    if (!_renderer.open(options.width, options.height, error))
    {
        noDevice = true;
        error = "no OpenGL device: " + error;
        return false;
    }
    if (!_window.open(options.title, options.width, options.height, error))
        return false;
    _view = options.view;
    _orbiting = options.orbiting;
    _viewName = options.viewName;
    if (options.script.empty())
        runInteractively();
    else
        playScript(options.script);
    if (options.dump.empty())
        return true;
    // Reached even when a close request cut the script short. The picture comes from the window,
    // so it has the status line on it.
    zeSmartPointer<Gfx::zeImage> shown = _window.readBack();
    if (!shown)
    {
        error = "the window's picture cannot be read back";
        return false;
    }
    return Gfx::zeImageFile::writePNG(shown, options.dump.c_str(), error) == kSuccess;
}

void zeViewer::runInteractively()
{
    std::int64_t last = Core::zeTimer::getGlobalTimeAsLong();
    for (;;)
    {
        zeViewerInput input;
        // A still picture needs no frames: wait for the user instead of spinning.
        _window.poll(input, _paused);
        if (!apply(input))
            return;
        const std::int64_t now = Core::zeTimer::getGlobalTimeAsLong();
        if (!_paused)
            _seconds += static_cast<double>(now - last) / 1e9;
        // Moves on during a pause too, so a restart does not add the whole paused time to the
        // clock.
        last = now;
        drawFrame();
    }
}

bool zeViewer::playScript(const std::vector<zeViewStep>& script)
{
    for (const zeViewStep& step : script)
    {
        zeViewerInput input;
        // The window still hears the system (a close request ends the script too).
        _window.poll(input, false);
        input.pause = step.kind == zeViewStep::kPause;
        input.step = step.kind == zeViewStep::kStep;
        input.camera = step.kind == zeViewStep::kCamera ? step.count : -1;
        input.dragX = step.kind == zeViewStep::kOrbit ? step.x : 0;
        input.dragY = step.kind == zeViewStep::kOrbit ? step.y : 0;
        if (!apply(input))
            return false;
        for (std::int32_t frame = 0; step.kind == zeViewStep::kFrames && frame < step.count; ++frame)
        {
            // Drawing comes before the clock moves: from 0, frames=3 draws at 0, 1/30 and 2/30 s
            // and leaves the clock at 3/30 s.
            drawFrame();
            if (!_paused)
                _seconds += kStepSeconds;
        }
    }
    return true;
}

bool zeViewer::apply(const zeViewerInput& input)
{
    if (input.quit)
        return false;
    // A toggle: a true pause flips the state, a false one keeps it.
    _paused = _paused != input.pause;
    if (input.step)
        _seconds += kStepSeconds;
    // Cameras count from 1 in the input and from 0 in the call, so key 1 asks for index 0.
    if (input.camera > 0 && View::zeSceneView::throughCamera(_root, input.camera - 1, _view))
    {
        _orbiting = false;
        _viewName = "camera " + std::to_string(input.camera);
    }
    if (input.resetOrbit)
        _orbit.reset();
    _orbit.drag(input.dragX, input.dragY);
    _orbit.zoom(input.wheel);
    // The orbit's view is measured again only when it moved or comes back.
    const bool moved = input.dragX != 0 || input.dragY != 0 || input.wheel != 0;
    // Comes after the camera's turn, so a drag in the same input wins over a camera key.
    if (moved || input.resetOrbit || input.camera == 0)
    {
        _orbiting = true;
        _view = _orbit.view(_root);
    }
    return true;
}

void zeViewer::drawFrame()
{
    const std::int64_t start = Core::zeTimer::getGlobalTimeAsLong();
    zeSmartPointer<Gfx::zeImage> picture = _renderer.render(_root, _view, _seconds, 1, _stats);
    if (!picture)
        return;
    const std::int32_t width = picture->getWidth();
    for (std::int32_t y = 0; y < kLineHeight; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            picture->setPixel(x, y, kLineBackground);
    zeBitmapFont::draw(*picture, 2, (kLineHeight - zeBitmapFont::kGlyphHeight) / 2, describeFrame(), kLineText);
    _window.present(*picture);
    // Set after the line is drawn, so the line shows the time of the frame before it; the first
    // one shows 0.0 ms.
    _frameNanoseconds = Core::zeTimer::getGlobalTimeAsLong() - start;
}

std::string zeViewer::describeFrame() const
{
    char line[160];
    std::snprintf(line, sizeof(line), "%.1f ms (cull %.2f draw %.2f) %lld draws t %.2f s%s %s",
                  static_cast<double>(_frameNanoseconds) / 1e6, static_cast<double>(_stats.cullNanoseconds) / 1e6,
                  static_cast<double>(_stats.drawNanoseconds) / 1e6, static_cast<long long>(_stats.drawCalls),
                  _seconds, _paused ? " paused" : "", _orbiting ? "orbit" : _viewName.c_str());
    return line;
}

} // namespace Qel::Apps
