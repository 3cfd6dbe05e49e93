/*
 * Registers the abstract user info class together with its property list field.
 */
#include <zesg/sg/scene/zeUserInfo.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeUserInfo, zePropertyList)
ZE_DEFINE_FIELDS(zeUserInfo)

} // namespace Qel::Sg
