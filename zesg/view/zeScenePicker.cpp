/*
 * Turns a pixel into a world-space ray and finds the nearest triangle on it. pick() clears the
 * result, gets the ray from rayThrough() and gives it to an intersection traversal, which reports
 * hits to keepNearest(). The callback receives no pointer to the caller's result, so the two share
 * the file-wide `nearest`, set just before the traversal and cleared after it. Calls to pick()
 * must therefore not overlap or nest.
 */
#include <zesg/view/zeScenePicker.h>

#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/traversal/zeIntersectTraversal.h>

namespace Qel::View {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

/// The world point at normalised device coordinates (x, y, z) of `inverse`, the inverse of the
/// view matrix times the projection.
Math::zeVec3f unproject(const Math::zeMatrix44f& inverse, float x, float y, float z)
{
    // Points are row vectors: (x, y, z, 1) weights the four rows of m. Dividing by out[3] undoes
    // the perspective.
    const float* m = inverse.m;
    float out[4];
    for (int j = 0; j < 4; ++j)
        out[j] = x * m[j] + y * m[4 + j] + z * m[8 + j] + m[12 + j];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

/// The pick in progress; one query at a time.
zePick* nearest = nullptr;

Sg::ZE_TRAVERSAL_RETURN keepNearest(Sg::zeTraversal*, Sg::zeNode* node, Sg::zeHit* hit)
{
    // While geometry is null the first triangle is taken at any distance. After a hit at 5,
    // another at 5 is skipped and one at 4.9 replaces it.
    if (hit->type != Sg::zeHit::kRayTriangle || (nearest->geometry && hit->distance >= nearest->distance))
        return Sg::ZE_TRAVERSAL_CONTINUE;
    nearest->path->removeAll();
    nearest->path->concatenate(hit->path);
    nearest->geometry = static_cast<Sg::zeGeometry*>(node);
    nearest->attrIndex = hit->attrIndex;
    nearest->primitiveIndex = hit->primitiveIndex;
    nearest->trianglePosition = hit->trianglePosition;
    nearest->point = hit->point;
    nearest->distance = hit->distance;
    nearest->localNormal = hit->localNormal;
    // What lies beyond is hidden: the ray ends here.
    hit->ray->setLength(hit->distance);
    return Sg::ZE_TRAVERSAL_CONTINUE;
}

} // namespace

Math::zeRay zeScenePicker::rayThrough(const zeSceneView& view, std::int32_t width, std::int32_t height,
                                      std::int32_t x, std::int32_t y)
{
    // The projection zeSceneRenderer draws with.
    Math::zeMatrix44f projection;
    projection.makePerspectiveProjectionRadians(view.fieldOfViewX * kRadiansPerDegree,
                                                view.fieldOfViewY * kRadiansPerDegree,
                                                static_cast<float>(width) / static_cast<float>(height),
                                                view.nearPlane, view.farPlane);
    Math::zeMatrix44f inverse;
    // The view comes first in the product because unproject() multiplies row vectors.
    inverse.multiply(view.matrix, projection);
    inverse.invert();
    // Half a pixel is added to reach the centre, and y is flipped because rows count downwards: in
    // a 100 × 100 picture, pixel (0, 0) gives (-0.99, 0.99).
    const float ndcX = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2 - 1;
    const float ndcY = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2;
    const Math::zeVec3f near = unproject(inverse, ndcX, ndcY, -1);
    const Math::zeVec3f far = unproject(inverse, ndcX, ndcY, 1);
    return Math::zeRay(near, far - near, (far - near).length());
}

bool zeScenePicker::pick(Sg::zeNode* root, const zeSceneView& view, std::int32_t width, std::int32_t height,
                         std::int32_t x, std::int32_t y, double seconds, zePick& result)
{
    // keepNearest() needs both steps: a null geometry means nothing was hit yet, and the path list
    // must exist before it is refilled.
    result = zePick();
    result.path = Sg::zeNodeList::_instantiateRef();
    zeSmartPointer<Sg::zeIntersectTraversal> traversal = Sg::zeIntersectTraversal::_instantiateRef();
    traversal->clearMode(~0);
    traversal->setMode(Sg::zeIntersectTraversal::RAYS_POLYGON);
    traversal->setHitFunction(keepNearest);
    traversal->setUserTimeState(true);
    traversal->setTimeAsLong(static_cast<std::int64_t>(seconds * 1e9));
    const Math::zeRay ray = rayThrough(view, width, height, x, y);
    traversal->getProbe()->appendRay(ray.getOrigin(), ray.getDirection(), ray.getLength(), Math::zeRay::ISET_BOTH);
    nearest = &result;
    traversal->apply(root);
    nearest = nullptr;
    return result.geometry != nullptr;
}

} // namespace Qel::View
