/*
 * Defines the object types of the property and of the property list.
 */
#include <zesg/sg/scene/zeProperty.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeProperty, zePropertyKey, zePropertyValue)
ZE_DEFINE_FIELDS(zeProperty)
ZE_DEFINE_OBJECT(zePropertyList, zeProperty)

} // namespace Qel::Sg
