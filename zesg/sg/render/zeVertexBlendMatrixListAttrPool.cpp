/*
 * Defines the pool's object type, naming zeVertexBlendMatrixListAttr as its element class.
 */
#include <zesg/sg/render/zeVertexBlendMatrixListAttrPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeVertexBlendMatrixListAttrPool, Attrs::zeVertexBlendMatrixListAttr)

} // namespace Qel::Sg
