#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeVec4fMetaField.h>

namespace Qel::Attrs {

/// Four floats for the pixel shader constant register of the attribute's unit. One unit per
/// pixel shader constant of the device.
class zePixelShaderConstantAttr : public zeAttr
{
    ZE_OBJECT(zePixelShaderConstantAttr, zeAttr)

public:
    const Math::zeVec4f& getVector() const { return _vector; }
    void setVector(const Math::zeVec4f& vector) { _vector = vector; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zePixelShaderConstantAttr_FIELDS(FIELD) FIELD(Math::zeVec4f, vector)
    ZE_FIELDS(zePixelShaderConstantAttr)
};

} // namespace Qel::Attrs
