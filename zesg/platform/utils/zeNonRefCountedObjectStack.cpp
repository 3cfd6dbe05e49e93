/*
 * Defines the reflection of the object pointer stack and marks its storage not persistent.
 */
#include <zesg/platform/utils/zeNonRefCountedObjectStack.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeNonRefCountedObjectStack)

void zeNonRefCountedObjectStack::arkRegisterUser()
{
    makeStorageNotPersistent(_Meta);
}

} // namespace Qel::Utils
