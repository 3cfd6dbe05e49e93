/*
 * Defines the object support of zeModelViewMatrixAttrPool, paired with
 * Attrs::zeModelViewMatrixAttr.
 */
#include "sg/render/zeModelViewMatrixAttrPool.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeModelViewMatrixAttrPool, Attrs::zeModelViewMatrixAttr)

} // namespace Qel::Sg
