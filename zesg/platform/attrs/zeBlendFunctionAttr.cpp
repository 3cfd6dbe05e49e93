/*
 * Defines the class object and the two reflected factors of zeBlendFunctionAttr.
 */
#include <zesg/platform/attrs/zeBlendFunctionAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeBlendFunctionAttr)
ZE_DEFINE_FIELDS(zeBlendFunctionAttr)

} // namespace Qel::Attrs
