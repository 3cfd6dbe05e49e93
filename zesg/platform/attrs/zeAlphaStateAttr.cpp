/*
 * Defines only the class object, since zeAlphaStateAttr adds no fields to zeEnableAttr.
 */
#include <zesg/platform/attrs/zeAlphaStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeAlphaStateAttr)

} // namespace Qel::Attrs
