/*
 * Places the object-system definitions of zeMatrixStack in one translation unit.
 */
#include "platform/utils/zeMatrixStack.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeMatrixStack)

} // namespace Qel::Utils
