/*
 * Defines the pool's object type, naming zeVertexBlendMatrixAttr as its element class.
 */
#include <zesg/sg/render/zeVertexBlendMatrixAttrPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeVertexBlendMatrixAttrPool, Attrs::zeVertexBlendMatrixAttr)

} // namespace Qel::Sg
