/*
 * Object and field definitions of the vertex pipeline mode attribute.
 */
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeVertexPipelineModeAttr)
ZE_DEFINE_FIELDS(zeVertexPipelineModeAttr)

} // namespace Qel::Attrs
