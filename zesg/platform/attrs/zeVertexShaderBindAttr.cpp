/*
 * Object and field definitions of the attribute that selects a vertex shader.
 */
#include <zesg/platform/attrs/zeVertexShaderBindAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeVertexShaderBindAttr, zeVertexShaderAttr)
ZE_DEFINE_FIELDS(zeVertexShaderBindAttr)

} // namespace Qel::Attrs
