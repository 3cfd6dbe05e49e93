#pragma once

#include <zesg/sg/nodes/zeNode.h>
#include <zesg/view/zeSceneView.h>

namespace Qel::Apps {

/// The viewer's own camera: it circles the scene's centre as the mouse drags it and comes
/// closer or goes further on the wheel. Untouched it is the framing view, so a window shows
/// what `zesg render --framing` draws.
class zeOrbitCamera
{
public:
    /// Degrees the orbit turns per pixel dragged.
    static constexpr float kDegreesPerPixel = 0.4f;

    /// Turns the orbit as a drag of `dx` pixels to the right and `dy` down would: the scene
    /// turns with the mouse. The pitch stops short of straight above and below.
    void drag(std::int32_t dx, std::int32_t dy);
    /// Comes 10% closer per step of the wheel away from the user (`steps` > 0), further back
    /// for steps towards them.
    void zoom(float steps);
    /// Back to the framing view.
    void reset();
    /// The view of `root` from where the orbit is.
    View::zeSceneView view(Sg::zeNode* root) const;

private:
    float _yaw = View::zeSceneView::kFramingYaw;
    float _pitch = View::zeSceneView::kFramingPitch;
    float _zoom = 1;
};

} // namespace Qel::Apps
