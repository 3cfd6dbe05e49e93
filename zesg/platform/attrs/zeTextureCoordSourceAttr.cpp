/*
 * Selects where a texture stage gets coordinates; units are counted by texture stages, not by
 * coordinate sets.
 */
#include <zesg/platform/attrs/zeTextureCoordSourceAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureCoordSourceAttr)
ZE_DEFINE_FIELDS(zeTextureCoordSourceAttr)

std::int32_t zeTextureCoordSourceAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_TEXTURE_UNITS);
}

} // namespace Qel::Attrs
