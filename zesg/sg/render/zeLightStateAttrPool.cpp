/*
 * Defines the object-system metadata of a pool that recycles light-state attributes.
 */
#include <zesg/sg/render/zeLightStateAttrPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeLightStateAttrPool, Attrs::zeLightStateAttr)

} // namespace Qel::Sg
