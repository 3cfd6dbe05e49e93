#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/platform/gl/zeGLVisualContext.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>
#include <zesg/view/zeSceneView.h>

#include <cstdint>
#include <string>

namespace Qel::View {

/// What drawing the last frame took.
struct zeRenderStats
{
    std::int64_t visitedNodes = 0;
    std::int64_t drawCalls = 0;
    std::int64_t cullNanoseconds = 0;
    std::int64_t drawNanoseconds = 0;
};

/// Draws scenes into pictures the way `zesg render` does: the culling traversal (opaque
/// geometry sorted by texture, transparent geometry back to front) into an OpenGL context on a
/// sky-blue background. A view with a headlight draws the scene under a light that sits at the
/// eye, the scene itself unchanged.
class zeSceneRenderer
{
public:
    zeSceneRenderer();

    /// Opens a device drawing `width` × `height` pictures; false with the reason in `error`
    /// when the machine has none.
    bool open(std::int32_t width, std::int32_t height, std::string& error);
    /// Draws `frames` frames of `root` (the first at `seconds`, then 1/30 s apart) seen from
    /// `view` and returns the last picture (null when it cannot be read back).
    zeSmartPointer<Gfx::zeImage> render(Sg::zeNode* root, const zeSceneView& view, double seconds, std::int32_t frames,
                                        zeRenderStats& stats);
    /// The device's own name for itself.
    std::string getRenderer() const { return _context->getRenderer(); }

private:
    /// The graph drawn for `root`: itself, or the headlight's graph holding it for the call.
    Sg::zeNode* underHeadlight(Sg::zeNode* root, const zeSceneView& view);

    zeSmartPointer<Gfx::zeGLVisualContext> _context;
    zeSmartPointer<Sg::zeFrustCullTraversal> _traversal;
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    /// The headlight's graph: a light-state set switching it on, over a transform that undoes
    /// the view (so the light's own matrix is the eye's) holding the light, then the scene.
    zeSmartPointer<Attrs::zeLightAttr> _headlight;
    zeSmartPointer<Sg::zeTransform> _eye;
    zeSmartPointer<Sg::zeLightStateSet> _headlit;
};

} // namespace Qel::View
