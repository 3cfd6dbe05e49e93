/*
 * Defines the object-system metadata of a pool that recycles model-view matrix attributes.
 */
#include <zesg/sg/render/zeModelViewMatrixAttrPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeModelViewMatrixAttrPool, Attrs::zeModelViewMatrixAttr)

} // namespace Qel::Sg
