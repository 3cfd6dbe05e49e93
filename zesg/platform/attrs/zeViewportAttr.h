#pragma once

#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// The rectangle of the render destination that clip space maps to (in pixels from the top
/// left) and the range of depths it maps to. Given a visual context, the rectangle becomes the
/// context's whole surface.
class zeViewportAttr : public zeAttr
{
    ZE_OBJECT(zeViewportAttr, zeAttr)

public:
    void setRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void setDepthRange(float minDepth, float maxDepth);
    std::int32_t getX() const { return _x; }
    std::int32_t getY() const { return _y; }
    std::int32_t getWidth() const { return _width; }
    std::int32_t getHeight() const { return _height; }
    float getMinDepth() const { return _minDepth; }
    float getMaxDepth() const { return _maxDepth; }

    void setVisualContext(Gfx::zeVisualContext* context) override;

#define zeViewportAttr_FIELDS(FIELD)                                                                    \
    FIELD(std::int32_t, x)                                                                              \
    FIELD(std::int32_t, y)                                                                              \
    FIELD(std::int32_t, width)                                                                          \
    FIELD(std::int32_t, height)                                                                         \
    FIELD(float, minDepth)                                                                              \
    FIELD(float, maxDepth, .def(1.0f))
    ZE_FIELDS(zeViewportAttr)
};

} // namespace Qel::Attrs
