/*
 * Supplies the object definitions of zeEnumMetaField through the ZE_DEFINE_OBJECT macro.
 */
#include "platform/core/zeEnumMetaField.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeEnumMetaField)

} // namespace Qel::Core
