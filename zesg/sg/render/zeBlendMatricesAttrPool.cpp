/*
 * Defines the object-system metadata of a pool that recycles blend-matrix attributes.
 */
#include <zesg/sg/render/zeBlendMatricesAttrPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeBlendMatricesAttrPool, Attrs::zeBlendMatricesAttr)

} // namespace Qel::Sg
