#pragma once

#include "apps/zesg/zeOrbitCamera.h"
#include "apps/zesg/zeViewScript.h"
#include "apps/zesg/zeViewerWindow.h"
#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/view/zeSceneRenderer.h>
#include <zesg/view/zeSceneView.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qel::Apps {

/// How `zesg view` runs: the window, the first view, and a script in place of the user.
struct zeViewerOptions
{
    std::string title;
    std::int32_t width = 1024;
    std::int32_t height = 768;
    /// The view the window opens with; `orbiting` when it is the orbit's (the framing view).
    View::zeSceneView view;
    bool orbiting = true;
    /// What the frame-time line calls a first view that is not the orbit ("camera \"top\"").
    std::string viewName;
    /// With steps, the viewer plays them instead of reading the user, then closes.
    std::vector<zeViewStep> script;
    /// Where the last frame the window showed is written (PNG) when the viewer closes; "" for
    /// nowhere.
    std::string dump;
};

/// `zesg view`: a window drawing a scene frame after frame, with the orbit camera on the
/// mouse, the file's cameras on the keys 1 to 9 (0 back to the orbit), the scene's clock
/// running in real time with pause (space) and step (1/30 s, '.'), and a line on top saying
/// what the last frame took. The line is drawn into the picture with the built-in font.
class zeViewer
{
public:
    /// The height in pixels of the frame-time line across the top of the window.
    static constexpr std::int32_t kLineHeight = 11;
    /// The clock's step, and a scripted frame's.
    static constexpr double kStepSeconds = 1.0 / 30;

    explicit zeViewer(Sg::zeNode* root) : _root(root) {}

    /// Opens the window and runs until the user closes it or the script ends; false with the
    /// reason in `error` (no display, no OpenGL device, a dump that cannot be written). A
    /// device that cannot be opened sets `noDevice`.
    bool run(const zeViewerOptions& options, bool& noDevice, std::string& error);

private:
    /// Applies what the user or a script step did; false when the viewer is to close.
    bool apply(const zeViewerInput& input);
    /// Draws one frame at the clock's time and shows it.
    void drawFrame();
    /// The frame-time line: what the last frame took, the clock, the view.
    std::string describeFrame() const;
    bool playScript(const std::vector<zeViewStep>& script);
    void runInteractively();

    zeSmartPointer<Sg::zeNode> _root;
    View::zeSceneRenderer _renderer;
    zeViewerWindow _window;
    zeOrbitCamera _orbit;
    View::zeSceneView _view;
    bool _orbiting = true;
    std::string _viewName;
    bool _paused = false;
    double _seconds = 0;
    std::int64_t _frameNanoseconds = 0;
    View::zeRenderStats _stats;
};

} // namespace Qel::Apps
