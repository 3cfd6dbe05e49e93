/*
 * Places the object-system definitions of zeVec4fMetaField in one translation unit.
 */
#include "platform/math/zeVec4fMetaField.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeVec4fMetaField)

} // namespace Qel::Math
