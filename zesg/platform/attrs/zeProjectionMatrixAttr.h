#pragma once

#include <zesg/platform/attrs/zeMatrixAttr.h>

namespace Qel::Attrs {

/// The projection matrix: from eye coordinates to clip coordinates.
///
/// A projection can follow the surface it is drawn to: with a vertical field of view above 0
/// (set by fitToSurface), being handed a visual context makes the matrix the perspective
/// projection of that field of view for the surface's aspect ratio. With the default field of
/// view 0 the matrix is left as set.
class zeProjectionMatrixAttr : public zeMatrixAttr
{
    ZE_OBJECT(zeProjectionMatrixAttr, zeMatrixAttr)

public:
    Gfx::ZE_GFX_MATRIX_STACK getMatrixStack() const override { return Gfx::ZE_GFX_MATRIX_STACK_PROJECTION; }

    /// Makes the projection follow the surface: vertical field of view in degrees (0: stop
    /// following), near and far plane distances.
    void fitToSurface(float verticalFieldOfView, float nearPlane, float farPlane);
    float getFieldOfView() const { return _fieldOfView; }

    void setVisualContext(Gfx::zeVisualContext* context) override;

#define zeProjectionMatrixAttr_FIELDS(FIELD)                                                            \
    FIELD(float, fieldOfView)                                                                           \
    FIELD(float, nearPlane, .def(1.0f))                                                                 \
    FIELD(float, farPlane, .def(1000.0f))
    ZE_FIELDS(zeProjectionMatrixAttr)
};

} // namespace Qel::Attrs
