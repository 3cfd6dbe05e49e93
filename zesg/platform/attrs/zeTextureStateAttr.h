#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Texturing by the texture stage of the attribute's unit.
/// Off by default. One unit per texture stage of the device.
class zeTextureStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeTextureStateAttr, zeEnableAttr)

public:
    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;
};

} // namespace Qel::Attrs
