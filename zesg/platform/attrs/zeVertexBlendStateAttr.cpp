/*
 * Object definition of the vertex blending switch, which adds no fields.
 */
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeVertexBlendStateAttr)

} // namespace Qel::Attrs
