/*
 * Supplies the object definitions of zeDirEntry through the ZE_DEFINE_OBJECT macro.
 */
#include "platform/core/zeDirEntry.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeDirEntry)

} // namespace Qel::Core
