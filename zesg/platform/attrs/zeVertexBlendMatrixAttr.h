#pragma once

#include <zesg/platform/attrs/zeMatrixAttr.h>

namespace Qel::Attrs {

/// Vertex-blend matrix number `unit`: while vertex blending is on, a vertex is drawn with the
/// sum of its position under each blend matrix, weighted by its blend weights. One unit per
/// vertex-blend matrix of the device.
class zeVertexBlendMatrixAttr : public zeMatrixAttr
{
    ZE_OBJECT(zeVertexBlendMatrixAttr, zeMatrixAttr)

public:
    Gfx::ZE_GFX_MATRIX_STACK getMatrixStack() const override { return Gfx::ZE_GFX_MATRIX_STACK_VERTEX_BLEND; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;
};

} // namespace Qel::Attrs
