/*
 * Adds a unit count to the matrix attribute, taken from the device's texture coordinate sets.
 */
#include <zesg/platform/attrs/zeTexGenMatrixAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTexGenMatrixAttr)

std::int32_t zeTexGenMatrixAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_TEXTURE_COORD_SETS);
}

} // namespace Qel::Attrs
