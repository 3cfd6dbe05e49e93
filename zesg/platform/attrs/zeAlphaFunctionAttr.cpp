/*
 * Defines the class object and the reflected fields of zeAlphaFunctionAttr.
 */
#include <zesg/platform/attrs/zeAlphaFunctionAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeAlphaFunctionAttr)
ZE_DEFINE_FIELDS(zeAlphaFunctionAttr)

} // namespace Qel::Attrs
