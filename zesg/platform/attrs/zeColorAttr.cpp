/*
 * Defines the object and field metadata of the current colour attribute.
 */
#include <zesg/platform/attrs/zeColorAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeColorAttr)
ZE_DEFINE_FIELDS(zeColorAttr)

} // namespace Qel::Attrs
