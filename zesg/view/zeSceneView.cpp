/*
 * Works out where a scene is seen from, as a view matrix, fields of view, clip planes and
 * headlight brightness. orbiting() derives them from the scene's bounding sphere, while the camera
 * entry points find a camera and its world matrix and pass both to fromCamera(). By name or index
 * the camera comes from the depth-first walk in findNode(), which also serves the search for
 * lights; throughPath() takes it from a given path. fieldsOfViewFor() later fits the stored fields
 * to the shape of the actual picture.
 */
#include <zesg/view/zeSceneView.h>

#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/view/zeGraphBounds.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Qel::View {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

/// The far plane never lies more than this many times the near plane away.
constexpr float kMaxDepthRatio = 1e5f;

// Yields a sphere that later divisions and planes can rely on: an empty graph gives radius 1 at
// the origin, and a radius of zero or NaN becomes 1 around the measured centre.
void measure(Sg::zeNode* root, Math::zeVec3f& centre, float& radius)
{
    centre = {0, 0, 0};
    radius = 1;
    zeSmartPointer<Math::zeAABox> box = zeGraphBounds::measure(root);
    if (!box->isEmpty())
        box->getBoundingSphere(centre, radius);
    if (!(radius > 0))
        radius = 1;
}

/// The first node `accept` takes in depth-first order, with its world matrix; null when there
/// is none.
template <typename Accept>
const Sg::zeNode* findNode(Sg::zeNode* root, Accept accept, Math::zeMatrix44f& world)
{
    // An explicit stack of nodes still to visit, each with the world matrix of its parent. Running
    // out of steps ends like finding nothing.
    std::vector<std::pair<Sg::zeNode*, Math::zeMatrix44f>> pending = {{root, Math::zeMatrix44f::kIdentity}};
    // A graph that loops would keep the walk going; no scene has this many paths.
    for (std::int64_t steps = 0; !pending.empty() && steps < (std::int64_t(1) << 24); ++steps)
    {
        // Taken by value, because pop_back() destroys the entry.
        auto [node, matrix] = pending.back();
        pending.pop_back();
        // The node's own matrix goes in before `accept` is asked, so the world matrix of an
        // accepted transform includes it. Transforms with another target do not move what lies
        // below them.
        if (const auto* transform = Sg::zeTransform::dynamicCast(node);
            transform != nullptr && transform->getTarget() == Sg::zeTransform::MODEL_VIEW_MATRIX)
            matrix.multiply(*transform->getMatrix(), matrix);
        if (accept(node))
        {
            world = matrix;
            return node;
        }
        // Pushed last to first so that child 0 is popped first; camera indices depend on this
        // order. A node shared by two parents is visited once per path, so a shared camera counts
        // twice.
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                if (Sg::zeNode* child = group->getChild(i))
                    pending.emplace_back(child, matrix);
    }
    return nullptr;
}

bool holdsLights(Sg::zeNode* root)
{
    auto lights = [](Sg::zeNode* node) {
        const auto* set = Sg::zeLightSet::dynamicCast(node);
        // A light set without lights does not count.
        return set != nullptr && set->getLightCount() > 0;
    };
    Math::zeMatrix44f world;
    return findNode(root, lights, world) != nullptr;
}

/// The rotation that takes +y to `up` (the identity for a null or non-finite `up`).
Math::zeMatrix44f turnFromYUp(Math::zeVec3f up)
{
    Math::zeMatrix44f turn;
    // normalize() returns the former length, so this rejects a null or NaN vector; an infinite one
    // shows up as a non-finite length afterwards.
    if (!(up.normalize() > 0) || !std::isfinite(up.length2()))
        return turn;
    const Math::zeVec3f y(0, 1, 0);
    // Rounding can push the cosine just past 1, where acos gives NaN.
    const float cosine = std::clamp(y.dot(up), -1.0f, 1.0f);
    Math::zeVec3f axis = y.cross(up);
    // The cross product vanishes when `up` lies along the y axis: for +y no turn is needed, for -y
    // any perpendicular axis serves and z is used. For up (0, 0, 1) the turn is 90 degrees about
    // x.
    if (axis.normalize() > 1e-6f)
        turn.makeRotationRadians(std::acos(cosine), axis);
    else if (cosine < 0)
        turn.makeRotationRadians(3.14159265f, {0, 0, 1});
    return turn;
}

/// How bright the headlight is: the only light of a scene without any, beside a scene's own.
constexpr float kHeadlightAlone = 1.0f;
constexpr float kHeadlightBeside = 0.45f;

} // namespace

zeSceneView zeSceneView::framing(Sg::zeNode* root, const Math::zeVec3f& up)
{
    return orbiting(root, kFramingYaw, kFramingPitch, 1, up);
}

zeSceneView zeSceneView::orbiting(Sg::zeNode* root, float yaw, float pitch, float zoom, const Math::zeVec3f& up)
{
    Math::zeVec3f centre;
    float radius = 1;
    measure(root, centre, radius);
    zeSceneView view;
    // The sphere fits the narrower of the two fields whatever the picture's shape: the
    // vertical one when the picture is wider than high, else the horizontal one.
    view.frameAspect = 1;
    view.fieldOfViewX = -1;
    const float halfField = 0.5f * view.fieldOfViewY * kRadiansPerDegree;
    // The sine, not the tangent, because the edge of the view touches the sphere instead of
    // crossing its centre. With radius 1 and a 50 degree field this gives 1.1 / 0.423, about 2.6;
    // zoom 2 halves it. The floor on zoom avoids dividing by zero.
    const float distance = 1.1f * radius / std::sin(halfField) / std::max(zoom, 0.01f);
    // Straight up or down the viewing direction would be parallel to the up vector and leave the
    // look-at matrix undefined.
    pitch = std::clamp(pitch, -89.0f, 89.0f) * kRadiansPerDegree;
    yaw *= kRadiansPerDegree;
    Math::zeVec3f from(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    Math::zeVec3f sceneUp(0, 1, 0);
    const Math::zeMatrix44f turn = turnFromYUp(up);
    from.transformVector(turn);
    sceneUp.transformVector(turn);
    view.matrix.makeLookAt(centre + distance * from, centre, sceneUp);
    // Half a radius is left free on both sides of the sphere. Zoomed in, the difference can turn
    // negative (1.3 - 1.5 for radius 1 at zoom 2), so the near plane stays at 1% of the distance
    // or more.
    view.nearPlane = std::max(distance - 1.5f * radius, distance * 0.01f);
    view.farPlane = distance + 1.5f * radius;
    view.headlight = holdsLights(root) ? kHeadlightBeside : kHeadlightAlone;
    return view;
}

bool zeSceneView::throughCamera(Sg::zeNode* root, const std::string& name, zeSceneView& view)
{
    auto named = [&](Sg::zeNode* node) {
        return Sg::zeCamera::dynamicCast(node) != nullptr &&
               (name.empty() || (node->getName() != nullptr && name == node->getName()));
    };
    return lookThrough(root, named, view);
}

bool zeSceneView::throughCamera(Sg::zeNode* root, std::int32_t index, zeSceneView& view)
{
    std::int32_t seen = 0;
    // `seen` advances only for cameras, since && stops at other nodes. It is captured by
    // reference, so passing the functor by value keeps one count.
    auto counted = [&](Sg::zeNode* node) { return Sg::zeCamera::dynamicCast(node) != nullptr && seen++ == index; };
    return index >= 0 && lookThrough(root, counted, view);
}

template <typename Accept>
bool zeSceneView::lookThrough(Sg::zeNode* root, Accept accept, zeSceneView& view)
{
    Math::zeMatrix44f world;
    const auto* camera = Sg::zeCamera::dynamicCast(const_cast<Sg::zeNode*>(findNode(root, accept, world)));
    // On failure `view` keeps its former contents.
    if (camera == nullptr)
        return false;
    fromCamera(root, camera, world, view);
    return true;
}

bool zeSceneView::throughPath(Sg::zeNode* root, const Sg::zeGraphPath* path, long long time, zeSceneView& view)
{
    const auto* camera = path != nullptr && path->getDepth() > 0 ? Sg::zeCamera::dynamicCast(path->getTop()) : nullptr;
    if (camera == nullptr)
        return false;
    Math::zeMatrix44f world;
    // The path tells which instance of a shared camera is meant, which the node alone cannot.
    path->getTransformMatrixInclusive(&world, time);
    fromCamera(root, camera, world, view);
    return true;
}

void zeSceneView::fromCamera(Sg::zeNode* root, const Sg::zeCamera* camera, const Math::zeMatrix44f& world,
                             zeSceneView& view)
{
    view = zeSceneView{};
    view.matrix.invertAffine(world);
    view.fieldOfViewX = camera->getHorizontalFieldOfView();
    view.fieldOfViewY = -1;
    const float frameWidth = camera->getRight() - camera->getLeft();
    const float frameHeight = camera->getTop() - camera->getBottom();
    // A degenerate frame gives 0, which makes fieldsOfViewFor() return the fields unchanged.
    view.frameAspect = frameWidth > 0 && frameHeight > 0 ? frameWidth / frameHeight : 0;
    view.headlight = holdsLights(root) ? 0.0f : kHeadlightAlone;
    // Planes that are not positive and in order are ignored, leaving the defaults of 0.5 and 500.
    if (camera->getNearPlane() > 0 && camera->getFarPlane() > camera->getNearPlane())
    {
        view.nearPlane = camera->getNearPlane();
        view.farPlane = camera->getFarPlane();
    }
    Math::zeVec3f centre;
    float radius = 1;
    measure(root, centre, radius);
    Math::zeVec3f centreSeen = centre;
    centreSeen.transformPoint(view.matrix);
    // The eye is the origin of view space, so this is the distance to the farthest point of the
    // sphere.
    const float reach = centreSeen.length() + radius;
    // The far plane is only ever pulled in, and the near plane is adjusted last because it depends
    // on the result. Planes of 0.0001 and 10000 with a reach of 50 become 0.0005 and 50. Twice the
    // near plane is the lower limit for a very small reach, so the planes do not cross.
    view.farPlane = std::min(view.farPlane, std::max(reach, 2 * view.nearPlane));
    view.nearPlane = std::max(view.nearPlane, view.farPlane / kMaxDepthRatio);
}

void zeSceneView::fieldsOfViewFor(float aspect, float& fovX, float& fovY) const
{
    fovX = fieldOfViewX;
    fovY = fieldOfViewY;
    if (!(frameAspect > 0) || !(aspect > 0))
        return;
    // The frame's own two fields: one is given, the other follows from the frame's shape.
    float frameX = fieldOfViewX;
    // The ratio holds between the tangents of the half angles, not the angles: 90 degrees across
    // with a frame aspect of 2 gives 53.1 degrees vertically, not 45.
    float frameY = fieldOfViewY;
    if (frameX > 0)
        frameY = 2 * std::atan(std::tan(0.5f * frameX * kRadiansPerDegree) / frameAspect) / kRadiansPerDegree;
    else
        frameX = 2 * std::atan(std::tan(0.5f * frameY * kRadiansPerDegree) * frameAspect) / kRadiansPerDegree;
    // The field that would cut the frame is fixed and the other left to grow. For that frame, a
    // square picture gets (90, -1) and one of aspect 2.5 gets (-1, 53.1).
    fovX = aspect < frameAspect ? frameX : -1;
    fovY = aspect < frameAspect ? -1 : frameY;
}

} // namespace Qel::View
