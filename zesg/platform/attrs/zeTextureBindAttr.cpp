/*
 * Refers to the texture to bind and limits its units by the device's texture image units, through
 * countUnits.
 */
#include <zesg/platform/attrs/zeTextureBindAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureBindAttr, zeTextureAttr)
ZE_DEFINE_FIELDS(zeTextureBindAttr)

std::int32_t zeTextureBindAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_TEXTURE_IMAGE_UNITS);
}

} // namespace Qel::Attrs
