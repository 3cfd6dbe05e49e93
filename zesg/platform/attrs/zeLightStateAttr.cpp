/*
 * Registers the light switch and its list, and takes its unit count from the number of lights the
 * device reports.
 */
#include <zesg/platform/attrs/zeLightStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeLightStateAttr, zeLightAttr)
ZE_DEFINE_FIELDS(zeLightStateAttr)
ZE_DEFINE_OBJECT(zeLightStateAttrList, zeLightStateAttr)

std::int32_t zeLightStateAttr::getUnitCount(const Gfx::zeCapabilityManager* capabilities) const
{
    return countUnits(capabilities, Gfx::ZE_GFX_CAPABILITY_LIGHTS);
}

} // namespace Qel::Attrs
