#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeVec4fMetaField.h>

namespace Qel::Attrs {

/// Clears buffers of the current render destination within a rectangle (in pixels from the
/// top left): the colour buffer to a colour, the depth buffer to a depth, the stencil buffer to
/// a value. Given a visual context, the rectangle becomes the context's whole surface.
class zeClearAttr : public zeAttr
{
    ZE_OBJECT(zeClearAttr, zeAttr)

public:
    /// The buffers cleared (bits; all three by default).
    ZE_ENUM(CLEAR_BUFFER, kClearColor = 1, kClearDepth = 2, kClearStencil = 4)

    const Math::zeVec4f& getColor() const { return _color; }
    void setColor(const Math::zeVec4f& color) { _color = color; }
    float getDepth() const { return _depth; }
    void setDepth(float depth) { _depth = depth; }
    std::int32_t getStencil() const { return _stencil; }
    void setStencil(std::int32_t stencil) { _stencil = stencil; }
    std::uint32_t getBuffers() const { return _buffers; }
    void setBuffers(std::uint32_t buffers) { _buffers = buffers; }
    void setRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    void setVisualContext(Gfx::zeVisualContext* context) override;

#define zeClearAttr_FIELDS(FIELD)                                                                       \
    FIELD(Math::zeVec4f, color, .def(Math::zeVec4f(0, 0, 0, 1)))                                        \
    FIELD(float, depth, .def(1.0f))                                                                     \
    FIELD(std::int32_t, stencil)                                                                        \
    FIELD(std::uint32_t, buffers, .def(7u))                                                             \
    FIELD(std::int32_t, x)                                                                              \
    FIELD(std::int32_t, y)                                                                              \
    FIELD(std::int32_t, width)                                                                          \
    FIELD(std::int32_t, height)
    ZE_FIELDS(zeClearAttr)
};

} // namespace Qel::Attrs
