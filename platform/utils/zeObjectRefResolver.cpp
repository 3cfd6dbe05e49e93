/*
 * Places the object-system and field definitions of zeObjectRefResolver in one translation unit.
 */
#include "platform/utils/zeObjectRefResolver.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeObjectRefResolver)
ZE_DEFINE_FIELDS(zeObjectRefResolver)

} // namespace Qel::Utils
