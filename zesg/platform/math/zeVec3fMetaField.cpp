/*
 * Defines the meta object behind reflected fields of type zeVec3f.
 */
#include <zesg/platform/math/zeVec3fMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeVec3fMetaField)

} // namespace Qel::Math
