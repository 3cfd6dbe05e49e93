/*
 * Counts units by texture stages, a different capability from the coordinate sets that bound
 * texture matrices.
 */
#include <zesg/platform/attrs/zeTextureStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureStateAttr)

std::int32_t zeTextureStateAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_TEXTURE_UNITS);
}

} // namespace Qel::Attrs
