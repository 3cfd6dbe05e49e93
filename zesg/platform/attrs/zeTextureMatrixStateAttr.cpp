/*
 * Asks for the same capability as zeTextureMatrixAttr, so matrices and their switches cover the
 * same units.
 */
#include <zesg/platform/attrs/zeTextureMatrixStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureMatrixStateAttr)

std::int32_t zeTextureMatrixStateAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_TEXTURE_COORD_SETS);
}

} // namespace Qel::Attrs
