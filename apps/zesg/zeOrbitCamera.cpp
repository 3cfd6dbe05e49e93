/*
 * Turns mouse drags and wheel steps into a yaw, a pitch and a zoom factor, from which `view`
 * computes the scene view on each call.
 */
#include "apps/zesg/zeOrbitCamera.h"

#include <algorithm>
#include <cmath>

namespace Qel::Apps {

void zeOrbitCamera::drag(std::int32_t dx, std::int32_t dy)
{
    _yaw = std::fmod(_yaw - kDegreesPerPixel * static_cast<float>(dx), 360.0f);
    _pitch = std::clamp(_pitch + kDegreesPerPixel * static_cast<float>(dy), -89.0f, 89.0f);
}

void zeOrbitCamera::zoom(float steps)
{
    // Steps multiply: two give 1.1 × 1.1 = 1.21, and opposite steps cancel out within the limits.
    _zoom = std::clamp(_zoom * std::pow(1.1f, steps), 0.01f, 100.0f);
}

void zeOrbitCamera::reset()
{
    *this = zeOrbitCamera{};
}

View::zeSceneView zeOrbitCamera::view(Sg::zeNode* root) const
{
    return View::zeSceneView::orbiting(root, _yaw, _pitch, _zoom);
}

} // namespace Qel::Apps
