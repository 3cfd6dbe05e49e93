/*
 * Defines the object support of zeTextureMatrixAttrPool, whose elements are
 * Attrs::zeTextureMatrixAttr.
 */
#include "sg/render/zeTextureMatrixAttrPool.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTextureMatrixAttrPool, Attrs::zeTextureMatrixAttr)

} // namespace Qel::Sg
