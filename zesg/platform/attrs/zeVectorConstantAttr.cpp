/*
 * Bounds the units by the device's vertex shader constants, since each unit stands for one
 * constant register.
 */
#include <zesg/platform/attrs/zeVectorConstantAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeVectorConstantAttr)
ZE_DEFINE_FIELDS(zeVectorConstantAttr)

std::int32_t zeVectorConstantAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_VERTEX_SHADER_CONSTANTS);
}

} // namespace Qel::Attrs
