/*
 * Registers the abstract entry class, whose concrete subclasses supply the object.
 */
#include <zesg/platform/core/zeDirEntry.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeDirEntry)

} // namespace Qel::Core
