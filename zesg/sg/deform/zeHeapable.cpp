/*
 * Supplies the object definitions for heap entries and their list type.
 */
#include <zesg/sg/deform/zeHeapable.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeHeapable)
ZE_DEFINE_FIELDS(zeHeapable)
ZE_DEFINE_OBJECT(zeHeapableList, zeHeapable)

} // namespace Qel::Sg
