/*
 * Supplies the out-of-line object and field definitions for the bone info and its list.
 */
#include <zesg/sg/character/zeSkeletonBoneInfo.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSkeletonBoneInfo)
ZE_DEFINE_FIELDS(zeSkeletonBoneInfo)
ZE_DEFINE_OBJECT(zeSkeletonBoneInfoList, zeSkeletonBoneInfo)

} // namespace Qel::Sg
