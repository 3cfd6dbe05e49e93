/*
 * Registers the bone-select group, its fields and its list type with the object system.
 */
#include <zesg/sg/character/zeModelViewMatrixBoneSelect.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeModelViewMatrixBoneSelect)
ZE_DEFINE_FIELDS(zeModelViewMatrixBoneSelect)
ZE_DEFINE_OBJECT(zeModelViewMatrixBoneSelectList, zeModelViewMatrixBoneSelect)

} // namespace Qel::Sg
