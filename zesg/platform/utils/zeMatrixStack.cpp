/*
 * Defines the class reflection of the matrix stack.
 */
#include <zesg/platform/utils/zeMatrixStack.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeMatrixStack)

} // namespace Qel::Utils
