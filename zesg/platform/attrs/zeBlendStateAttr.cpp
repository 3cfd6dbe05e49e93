/*
 * Defines only the class object, since zeBlendStateAttr adds no fields to zeEnableAttr.
 */
#include <zesg/platform/attrs/zeBlendStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeBlendStateAttr)

} // namespace Qel::Attrs
