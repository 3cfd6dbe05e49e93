/*
 * Defines the class and field reflection of the boolean value object.
 */
#include <zesg/platform/utils/zeBoolObject.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeBoolObject)
ZE_DEFINE_FIELDS(zeBoolObject)

} // namespace Qel::Utils
