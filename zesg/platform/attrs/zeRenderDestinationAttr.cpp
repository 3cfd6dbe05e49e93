/*
 * Holds the texture, size and depth buffer choice of a render destination; setSize stores its
 * values unchecked.
 */
#include <zesg/platform/attrs/zeRenderDestinationAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeRenderDestinationAttr, zeTextureAttr)
ZE_DEFINE_FIELDS(zeRenderDestinationAttr)

void zeRenderDestinationAttr::setSize(std::int32_t width, std::int32_t height)
{
    _width = width;
    _height = height;
}

} // namespace Qel::Attrs
