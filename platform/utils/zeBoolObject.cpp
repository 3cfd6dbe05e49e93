/*
 * Places the object-system and field definitions of zeBoolObject in one translation unit.
 */
#include "platform/utils/zeBoolObject.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeBoolObject)
ZE_DEFINE_FIELDS(zeBoolObject)

} // namespace Qel::Utils
