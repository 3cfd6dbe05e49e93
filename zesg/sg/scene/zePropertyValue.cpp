/*
 * Defines the object type of the abstract property value base.
 */
#include <zesg/sg/scene/zePropertyValue.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zePropertyValue)

} // namespace Qel::Sg
