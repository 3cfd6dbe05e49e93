/*
 * Defines the reflection of the matrix object and of its list without references.
 */
#include <zesg/platform/utils/zeMatrixObject.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Utils {

ZE_DEFINE_OBJECT(zeMatrixObject)
ZE_DEFINE_FIELDS(zeMatrixObject)
ZE_DEFINE_OBJECT(zeNonRefCountedMatrixObjectList, zeMatrixObject)

} // namespace Qel::Utils
