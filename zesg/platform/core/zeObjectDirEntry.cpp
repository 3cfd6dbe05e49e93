/*
 * Supplies the out-of-line definitions that the class's object and field macros need.
 */
#include <zesg/platform/core/zeObjectDirEntry.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeObjectDirEntry)
ZE_DEFINE_FIELDS(zeObjectDirEntry)

} // namespace Qel::Core
