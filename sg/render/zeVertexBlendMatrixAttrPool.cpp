/*
 * Defines the object support of zeVertexBlendMatrixAttrPool, whose elements are
 * Attrs::zeVertexBlendMatrixAttr.
 */
#include "sg/render/zeVertexBlendMatrixAttrPool.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeVertexBlendMatrixAttrPool, Attrs::zeVertexBlendMatrixAttr)

} // namespace Qel::Sg
