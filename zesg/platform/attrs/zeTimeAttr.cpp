/*
 * Object and field definitions of the time attribute, whose accessors are inline.
 */
#include <zesg/platform/attrs/zeTimeAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTimeAttr)
ZE_DEFINE_FIELDS(zeTimeAttr)

} // namespace Qel::Attrs
