/*
 * Defines the object support of zeProjectionMatrixAttrPool, whose elements are
 * Attrs::zeProjectionMatrixAttr.
 */
#include "sg/render/zeProjectionMatrixAttrPool.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeProjectionMatrixAttrPool, Attrs::zeProjectionMatrixAttr)

} // namespace Qel::Sg
