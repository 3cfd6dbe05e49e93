#include <zesg/view/zeSceneView.h>

#include <zesg/sg/nodes/zeCamera.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/view/zeGraphBounds.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Qel::View {

namespace {

/// The far plane never lies more than this many times the near plane away.
constexpr float kMaxDepthRatio = 1e5f;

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

/// The first camera named `name` (any camera for an empty name) in depth-first order, with its
/// world matrix; null when there is none.
const Sg::zeCamera* findCamera(Sg::zeNode* root, const std::string& name, Math::zeMatrix44f& world)
{
    std::vector<std::pair<Sg::zeNode*, Math::zeMatrix44f>> pending = {{root, Math::zeMatrix44f::kIdentity}};
    // A graph that loops would keep the walk going; no scene has this many paths to a camera.
    for (std::int64_t steps = 0; !pending.empty() && steps < (std::int64_t(1) << 24); ++steps)
    {
        auto [node, matrix] = pending.back();
        pending.pop_back();
        if (const auto* transform = Sg::zeTransform::dynamicCast(node);
            transform != nullptr && transform->getTarget() == Sg::zeTransform::MODEL_VIEW_MATRIX)
            matrix.multiply(*transform->getMatrix(), matrix);
        if (const auto* camera = Sg::zeCamera::dynamicCast(node);
            camera != nullptr && (name.empty() || (node->getName() != nullptr && name == node->getName())))
        {
            world = matrix;
            return camera;
        }
        if (const auto* group = Sg::zeGroup::dynamicCast(node))
            for (std::int32_t i = group->getChildCount() - 1; i >= 0; --i)
                if (Sg::zeNode* child = group->getChild(i))
                    pending.emplace_back(child, matrix);
    }
    return nullptr;
}

} // namespace

zeSceneView zeSceneView::framing(Sg::zeNode* root)
{
    Math::zeVec3f centre;
    float radius = 1;
    measure(root, centre, radius);
    const float distance = 2.2f * radius;
    zeSceneView view;
    view.matrix.makeLookAt(centre + Math::zeVec3f(0, 0.5f * distance, distance), centre, {0, 1, 0});
    view.nearPlane = std::max(distance - 1.5f * radius, distance * 0.01f);
    view.farPlane = distance + 1.5f * radius;
    return view;
}

bool zeSceneView::throughCamera(Sg::zeNode* root, const std::string& name, zeSceneView& view)
{
    Math::zeMatrix44f world;
    const Sg::zeCamera* camera = findCamera(root, name, world);
    if (camera == nullptr)
        return false;
    view.matrix.invertAffine(world);
    view.fieldOfViewX = camera->getHorizontalFieldOfView();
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
    const float reach = centreSeen.length() + radius;
    view.farPlane = std::min(view.farPlane, std::max(reach, 2 * view.nearPlane));
    view.nearPlane = std::max(view.nearPlane, view.farPlane / kMaxDepthRatio);
    return true;
}

} // namespace Qel::View
