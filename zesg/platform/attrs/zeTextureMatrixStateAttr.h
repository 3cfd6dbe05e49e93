#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Transformation of the texture coordinates of the attribute's unit by its texture matrix.
/// Off by default. One unit per texture coordinate set of the device.
class zeTextureMatrixStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeTextureMatrixStateAttr, zeEnableAttr)

public:
    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;
};

} // namespace Qel::Attrs
