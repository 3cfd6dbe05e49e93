#pragma once

#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/nodes/zeGraphPath.h>
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>
#include <string>

namespace Qel::Sg {
class zeCamera;
}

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
    /// The width over the height of what a camera frames (0: not known); a picture of another
    /// shape shows all of that frame and more on two sides (see fieldsOfViewFor).
    float frameAspect = 0;
    /// The brightness (0 to 1) of a light at the eye shining where the view looks, which moves
    /// with the view; 0 for none. At 1 it is the only light a white surface facing the viewer
    /// needs: diffuse and ambient light of 1 together.
    float headlight = 0;

    /// A view of everything `root` draws from its front (+z, y up), a little from the right and
    /// above, at a distance that shows it whole in a picture of any shape, with a headlight:
    /// a dim one beside the scene's own lights (which may light the model from behind), a full
    /// one for a scene without lights. With another `up` (a scene info's up direction), the
    /// same view of a scene whose up is that direction: the view turned with it.
    static zeSceneView framing(Sg::zeNode* root, const Math::zeVec3f& up = Math::zeVec3f(0, 1, 0));
    /// The framing view's direction: degrees to the right of the front, and above it.
    static constexpr float kFramingYaw = 19.3f;
    static constexpr float kFramingPitch = 23.0f;
    /// A view of everything `root` draws from `yaw` degrees to the right of its front (+z) and
    /// `pitch` degrees above it (at most 89 either way), looking at its centre with y up, `zoom`
    /// times closer than the distance that shows it whole; planes and headlight as framing(),
    /// and turned with `up` as there.
    static zeSceneView orbiting(Sg::zeNode* root, float yaw, float pitch, float zoom,
                                const Math::zeVec3f& up = Math::zeVec3f(0, 1, 0));
    /// The view through the camera node named `name` (the first camera in the graph when the
    /// name is empty): the inverse of its place in the world (the transforms on the way from the
    /// root), its field of view, the shape of its frame and its planes, the far plane drawn in
    /// to what the graph holds so that depth keeps its precision, and a headlight only when the
    /// scene has no lights. False when there is no such camera.
    static bool throughCamera(Sg::zeNode* root, const std::string& name, zeSceneView& view);
    /// As throughCamera by name, through the camera numbered `index` (from 0) in depth-first
    /// order.
    static bool throughCamera(Sg::zeNode* root, std::int32_t index, zeSceneView& view);
    /// As throughCamera, through the camera instance at the top of `path` (a scene info's camera
    /// path from `root`), placed by the path's matrix at `time`. False when the top is no camera.
    static bool throughPath(Sg::zeNode* root, const Sg::zeGraphPath* path, long long time, zeSceneView& view);
    /// The horizontal and vertical fields of view in degrees for a picture `aspect` wide per
    /// unit of height (one of them -1: it follows from the other and the aspect). With a frame
    /// shape the camera's whole frame fits: its vertical field for wider pictures, its
    /// horizontal field for narrower ones.
    void fieldsOfViewFor(float aspect, float& fovX, float& fovY) const;

private:
    template <typename Accept>
    static bool lookThrough(Sg::zeNode* root, Accept accept, zeSceneView& view);
    static void fromCamera(Sg::zeNode* root, const Sg::zeCamera* camera, const Math::zeMatrix44f& world,
                           zeSceneView& view);
};

} // namespace Qel::View
