/*
 * Keeps the rectangle to clear, set by hand or taken from a visual context's size.
 */
#include <zesg/platform/attrs/zeClearAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeClearAttr)
ZE_DEFINE_FIELDS(zeClearAttr)

void zeClearAttr::setRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    _x = x;
    _y = y;
    _width = width;
    _height = height;
}

void zeClearAttr::setVisualContext(Gfx::zeVisualContext* context)
{
    // An 800 by 600 context gives 0, 0, 800, 600; null keeps the old rectangle.
    if (context != nullptr)
        setRectangle(0, 0, context->getWidth(), context->getHeight());
}

} // namespace Qel::Attrs
