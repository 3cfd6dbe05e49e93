#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Clipping against the user clip plane of the attribute's unit (see zeClipPlaneAttr).
/// Off by default. One unit per clip plane of the device.
class zeClippingStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeClippingStateAttr, zeEnableAttr)

public:
    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;
};

} // namespace Qel::Attrs
