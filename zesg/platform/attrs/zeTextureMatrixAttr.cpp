/*
 * Bounds the units of the texture matrix attribute by the device's texture coordinate sets rather
 * than its texture stages.
 */
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureMatrixAttr)
ZE_DEFINE_FIELDS(zeTextureMatrixAttr)

std::int32_t zeTextureMatrixAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_TEXTURE_COORD_SETS);
}

} // namespace Qel::Attrs
