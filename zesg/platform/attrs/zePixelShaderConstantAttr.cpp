/*
 * Registers the pixel shader constant and its vector field, with as many units as the device
 * reports constants.
 */
#include <zesg/platform/attrs/zePixelShaderConstantAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zePixelShaderConstantAttr)
ZE_DEFINE_FIELDS(zePixelShaderConstantAttr)

std::int32_t zePixelShaderConstantAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_PIXEL_SHADER_CONSTANTS);
}

} // namespace Qel::Attrs
