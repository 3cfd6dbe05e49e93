/*
 * Defines the object-system metadata of a pool that recycles projection matrix attributes.
 */
#include <zesg/sg/render/zeProjectionMatrixAttrPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeProjectionMatrixAttrPool, Attrs::zeProjectionMatrixAttr)

} // namespace Qel::Sg
