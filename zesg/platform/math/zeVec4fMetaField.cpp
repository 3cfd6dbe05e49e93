/*
 * Defines the meta object behind reflected fields of type zeVec4f.
 */
#include <zesg/platform/math/zeVec4fMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeVec4fMetaField)

} // namespace Qel::Math
