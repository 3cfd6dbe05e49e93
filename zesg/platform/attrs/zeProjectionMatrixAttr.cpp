/*
 * Stores a field of view and planes, then builds the matrix when a visual context arrives.
 * fitToSurface alone leaves the matrix unchanged until the next setVisualContext.
 */
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeProjectionMatrixAttr)
ZE_DEFINE_FIELDS(zeProjectionMatrixAttr)

void zeProjectionMatrixAttr::fitToSurface(float verticalFieldOfView, float nearPlane, float farPlane)
{
    _fieldOfView = verticalFieldOfView;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
}

void zeProjectionMatrixAttr::setVisualContext(Gfx::zeVisualContext* context)
{
    // A surface without height would make the aspect ratio divide by zero; the old matrix stays.
    if (context == nullptr || _fieldOfView <= 0.0f || context->getWidth() <= 0 || context->getHeight() <= 0)
        return;
    constexpr float kRadiansPerDegree = 0.017453292f;
    // Dividing as floats keeps the fraction: 1920 by 1080 gives about 1.78, not 1.
    const float aspect = static_cast<float>(context->getWidth()) / static_cast<float>(context->getHeight());
    _matrix.makePerspectiveProjectionRadians(-1.0f, _fieldOfView * kRadiansPerDegree, aspect, _nearPlane, _farPlane);
}

} // namespace Qel::Attrs
