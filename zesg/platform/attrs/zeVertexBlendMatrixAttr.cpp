/*
 * Bounds the blend matrix units by the device's capability for vertex-blend matrices.
 */
#include <zesg/platform/attrs/zeVertexBlendMatrixAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeVertexBlendMatrixAttr)

std::int32_t zeVertexBlendMatrixAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_VERTEX_BLEND_MATRICES);
}

} // namespace Qel::Attrs
