/*
 * Defines the class and field reflection of the object reference resolver.
 */
#include <zesg/platform/utils/zeObjectRefResolver.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeObjectRefResolver)
ZE_DEFINE_FIELDS(zeObjectRefResolver)

} // namespace Qel::Utils
