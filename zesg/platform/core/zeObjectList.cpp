#include <zesg/platform/core/zeObjectList.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeObjectList)
ZE_DEFINE_FIELDS(zeObjectList)

} // namespace Qel::Core
