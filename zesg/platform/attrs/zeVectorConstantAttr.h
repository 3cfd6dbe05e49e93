#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeVec4fMetaField.h>

namespace Qel::Attrs {

/// Four floats for the vertex shader constant register of the attribute's unit. One unit per
/// vertex shader constant of the device.
class zeVectorConstantAttr : public zeAttr
{
    ZE_OBJECT(zeVectorConstantAttr, zeAttr)

public:
    const Math::zeVec4f& getVector() const { return _vector; }
    void setVector(const Math::zeVec4f& vector) { _vector = vector; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeVectorConstantAttr_FIELDS(FIELD) FIELD(Math::zeVec4f, vector)
    ZE_FIELDS(zeVectorConstantAttr)
};

} // namespace Qel::Attrs
