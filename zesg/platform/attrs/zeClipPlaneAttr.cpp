/*
 * Reports as many units as the device has user clip planes, so each plane is its own unit.
 */
#include <zesg/platform/attrs/zeClipPlaneAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeClipPlaneAttr)
ZE_DEFINE_FIELDS(zeClipPlaneAttr)

std::int32_t zeClipPlaneAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_CLIP_PLANES);
}

} // namespace Qel::Attrs
