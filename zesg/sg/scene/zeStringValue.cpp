/*
 * Registers the string value class and its one stored field, the string.
 */
#include <zesg/sg/scene/zeStringValue.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeStringValue)
ZE_DEFINE_FIELDS(zeStringValue)

} // namespace Qel::Sg
