#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>

namespace Qel::Attrs {

/// Something drawing can go to instead of the visual context's surface: a texture of the given
/// size (0: the size of the texture's level-0 image), with or without a depth buffer of its
/// own. Applying it defines it on the device; zeSetRenderDestinationAttr makes it current.
class zeRenderDestinationAttr : public zeAttr
{
    ZE_OBJECT(zeRenderDestinationAttr, zeAttr)

public:
    zeTextureAttr* getTexture() const { return _texture.get(); }
    /// Takes a reference on `texture`.
    void setTexture(zeTextureAttr* texture) { _texture = texture; }
    void setSize(std::int32_t width, std::int32_t height);
    std::int32_t getWidth() const { return _width; }
    std::int32_t getHeight() const { return _height; }
    bool hasDepthBuffer() const { return _depthBuffer; }
    void setDepthBuffer(bool depthBuffer) { _depthBuffer = depthBuffer; }

#define zeRenderDestinationAttr_FIELDS(FIELD)                                                           \
    FIELD(zeSmartPointer<zeTextureAttr>, texture)                                                       \
    FIELD(std::int32_t, width)                                                                          \
    FIELD(std::int32_t, height)                                                                         \
    FIELD(bool, depthBuffer, .def(true))
    ZE_FIELDS(zeRenderDestinationAttr)
};

} // namespace Qel::Attrs
