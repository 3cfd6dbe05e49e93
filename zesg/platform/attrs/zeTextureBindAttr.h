#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>

namespace Qel::Attrs {

/// Binds a texture to the texture image unit of the attribute's unit (no texture: none). One
/// unit per texture image unit of the device.
class zeTextureBindAttr : public zeAttr
{
    ZE_OBJECT(zeTextureBindAttr, zeAttr)

public:
    zeTextureAttr* getTexture() const { return _texture.get(); }
    /// Takes a reference on `texture`.
    void setTexture(zeTextureAttr* texture) { _texture = texture; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeTextureBindAttr_FIELDS(FIELD) FIELD(zeSmartPointer<zeTextureAttr>, texture)
    ZE_FIELDS(zeTextureBindAttr)
};

} // namespace Qel::Attrs
