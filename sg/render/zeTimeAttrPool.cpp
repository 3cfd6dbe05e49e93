/*
 * Defines the object support of zeTimeAttrPool, whose elements are Attrs::zeTimeAttr.
 */
#include "sg/render/zeTimeAttrPool.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTimeAttrPool, Attrs::zeTimeAttr)

} // namespace Qel::Sg
