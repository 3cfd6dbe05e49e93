/*
 * Supplies the matrix field's reflection definitions; its behaviour comes from the template base.
 */
#include <zesg/platform/math/zeMatrix44fMetaField.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Math {

ZE_DEFINE_OBJECT(zeMatrix44fMetaField)

} // namespace Qel::Math
