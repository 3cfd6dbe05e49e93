/*
 * Registers the mip-map attribute and its fields, and counts its units by the device's texture
 * units.
 */
#include <zesg/platform/attrs/zeMipMapAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeMipMapAttr)
ZE_DEFINE_FIELDS(zeMipMapAttr)

std::int32_t zeMipMapAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_TEXTURE_UNITS);
}

} // namespace Qel::Attrs
