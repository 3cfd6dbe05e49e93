/*
 * Defines the object support of zeVertexBlendMatrixListAttrPool, whose elements are
 * Attrs::zeVertexBlendMatrixListAttr.
 */
#include "sg/render/zeVertexBlendMatrixListAttrPool.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeVertexBlendMatrixListAttrPool, Attrs::zeVertexBlendMatrixListAttr)

} // namespace Qel::Sg
