#pragma once

#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/nodes/zeNode.h>

#include <string>

namespace Qel::View {

/// Where a picture of a scene is seen from: the view matrix, the fields of view in degrees (a
/// negative horizontal one follows from the vertical one and the picture's shape) and the clip
/// planes.
struct zeSceneView
{
    Math::zeMatrix44f matrix;
    float fieldOfViewX = -1;
    float fieldOfViewY = 50;
    float nearPlane = 0.5f;
    float farPlane = 500;

    /// A view of everything `root` draws from above and in front, at a distance that shows it
    /// whole.
    static zeSceneView framing(Sg::zeNode* root);
    /// The view through the camera node named `name` (the first camera in the graph when the
    /// name is empty): the inverse of its place in the world (the transforms on the way from the
    /// root), its field of view and its planes, the far plane drawn in to what the graph holds
    /// so that depth keeps its precision. False when there is no such camera.
    static bool throughCamera(Sg::zeNode* root, const std::string& name, zeSceneView& view);
};

} // namespace Qel::View
