/*
 * Emits the reflection definitions for the list that takes no references.
 */
#include <zesg/platform/core/zeNonRefCountedObjectList.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeNonRefCountedObjectList)
ZE_DEFINE_FIELDS(zeNonRefCountedObjectList)

} // namespace Qel::Core
