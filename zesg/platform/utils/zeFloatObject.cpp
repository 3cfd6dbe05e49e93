/*
 * Defines the class and field reflection of the float value object.
 */
#include <zesg/platform/utils/zeFloatObject.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeFloatObject)
ZE_DEFINE_FIELDS(zeFloatObject)

} // namespace Qel::Utils
