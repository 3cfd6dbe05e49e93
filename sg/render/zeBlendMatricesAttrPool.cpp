/*
 * Defines the object support of zeBlendMatricesAttrPool, paired with Attrs::zeBlendMatricesAttr.
 */
#include "sg/render/zeBlendMatricesAttrPool.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeBlendMatricesAttrPool, Attrs::zeBlendMatricesAttr)

} // namespace Qel::Sg
