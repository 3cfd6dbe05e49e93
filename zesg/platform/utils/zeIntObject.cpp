/*
 * Defines the class and field reflection of the integer value object.
 */
#include <zesg/platform/utils/zeIntObject.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeIntObject)
ZE_DEFINE_FIELDS(zeIntObject)

} // namespace Qel::Utils
