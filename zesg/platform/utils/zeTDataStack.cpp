/*
 * Defines the class reflection of the 64-bit integer stack.
 */
#include <zesg/platform/utils/zeTDataStack.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeLongStack)

} // namespace Qel::Utils
