#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>

namespace Qel::Attrs {

/// Tells the device to drop its copy of a texture (the next use defines it again).
class zeTextureUnloadAttr : public zeAttr
{
    ZE_OBJECT(zeTextureUnloadAttr, zeAttr)

public:
    zeTextureAttr* getTexture() const { return _texture.get(); }
    /// Takes a reference on `texture`.
    void setTexture(zeTextureAttr* texture) { _texture = texture; }

#define zeTextureUnloadAttr_FIELDS(FIELD) FIELD(zeSmartPointer<zeTextureAttr>, texture)
    ZE_FIELDS(zeTextureUnloadAttr)
};

} // namespace Qel::Attrs
