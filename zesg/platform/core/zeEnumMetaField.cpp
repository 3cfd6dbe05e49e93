#include <zesg/platform/core/zeEnumMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeEnumMetaField)

} // namespace Qel::Core
