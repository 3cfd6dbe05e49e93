/*
 * Stores the viewport rectangle and depth range, and fits the rectangle to a visual context.
 */
#include <zesg/platform/attrs/zeViewportAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeViewportAttr)
ZE_DEFINE_FIELDS(zeViewportAttr)

void zeViewportAttr::setRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    _x = x;
    _y = y;
    _width = width;
    _height = height;
}

void zeViewportAttr::setDepthRange(float minDepth, float maxDepth)
{
    _minDepth = minDepth;
    _maxDepth = maxDepth;
}

void zeViewportAttr::setVisualContext(Gfx::zeVisualContext* context)
{
    // A null context keeps the last rectangle. The size is read once here, so a later resize needs
    // another call.
    if (context != nullptr)
        setRectangle(0, 0, context->getWidth(), context->getHeight());
}

} // namespace Qel::Attrs
