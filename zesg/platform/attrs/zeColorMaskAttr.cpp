/*
 * Stores the four channel flags together; each call replaces the whole mask.
 */
#include <zesg/platform/attrs/zeColorMaskAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeColorMaskAttr)
ZE_DEFINE_FIELDS(zeColorMaskAttr)

void zeColorMaskAttr::setMask(bool red, bool green, bool blue, bool alpha)
{
    _red = red;
    _green = green;
    _blue = blue;
    _alpha = alpha;
}

} // namespace Qel::Attrs
