/*
 * Takes its unit count from the same capability as zeClipPlaneAttr, so each plane has a switch.
 */
#include <zesg/platform/attrs/zeClippingStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeClippingStateAttr)

std::int32_t zeClippingStateAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_CLIP_PLANES);
}

} // namespace Qel::Attrs
