#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/math/zeRay.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/view/zeSceneView.h>

#include <cstdint>

namespace Qel::View {

/// The nearest triangle under a pixel, as the intersection traversal found it.
struct zePick
{
    /// The nodes from the root to the geometry.
    zeSmartPointer<Sg::zeNodeList> path;
    zeSmartPointer<Sg::zeGeometry> geometry;
    /// The triangle: its attribute in the geometry, its primitive there and the position of its
    /// first element.
    std::int32_t attrIndex = -1;
    std::int32_t primitiveIndex = -1;
    std::int32_t trianglePosition = -1;
    /// Where the ray meets it in world space, how far from the near plane, and the triangle's
    /// front-face normal in the geometry's space.
    Math::zeVec3f point;
    float distance = 0;
    Math::zeVec3f localNormal;
};

/// Finds what a picture of a scene shows at a pixel, seen as zeSceneRenderer draws it.
class zeScenePicker
{
public:
    /// The ray through the centre of pixel (x, y) (row 0 at the top) of a `width` × `height`
    /// picture of `view`, from the near plane to the far plane.
    static Math::zeRay rayThrough(const zeSceneView& view, std::int32_t width, std::int32_t height, std::int32_t x,
                                  std::int32_t y);
    /// The nearest triangle that ray meets (either face) in `root` at `seconds`; false when it
    /// meets none.
    static bool pick(Sg::zeNode* root, const zeSceneView& view, std::int32_t width, std::int32_t height,
                     std::int32_t x, std::int32_t y, double seconds, zePick& result);
};

} // namespace Qel::View
