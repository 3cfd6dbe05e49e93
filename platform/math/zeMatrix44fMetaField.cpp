/*
 * Places the object-system definitions of zeMatrix44fMetaField in one translation unit.
 */
#include "platform/math/zeMatrix44fMetaField.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeMatrix44fMetaField)

} // namespace Qel::Math
