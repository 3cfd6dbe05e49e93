#pragma once

#include <zesg/platform/attrs/zeMatrixAttr.h>

namespace Qel::Attrs {

/// The matrix that generated texture coordinates of the attribute's unit (eye-space positions,
/// normals or reflections, see zeTextureCoordSourceAttr) are transformed by. One unit per
/// texture coordinate set of the device.
class zeTexGenMatrixAttr : public zeMatrixAttr
{
    ZE_OBJECT(zeTexGenMatrixAttr, zeMatrixAttr)

public:
    Gfx::ZE_GFX_MATRIX_STACK getMatrixStack() const override { return Gfx::ZE_GFX_MATRIX_STACK_TEXTURE_GENERATION; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;
};

} // namespace Qel::Attrs
