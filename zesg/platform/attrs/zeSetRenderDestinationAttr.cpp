/*
 * Refers to a render destination and takes its number of units from the device's render
 * destination capability, through countUnits.
 */
#include <zesg/platform/attrs/zeSetRenderDestinationAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeSetRenderDestinationAttr, zeRenderDestinationAttr)
ZE_DEFINE_FIELDS(zeSetRenderDestinationAttr)

std::int32_t zeSetRenderDestinationAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_RENDER_DESTINATIONS);
}

} // namespace Qel::Attrs
