#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeTObjectList.h>

#include <cstdint>

namespace Qel::Sg {

/// One bone of a skeleton: its name, its parent bone, the entry of the blend palette it skins
/// (-1 when it skins nothing) and the node flags of the transform it was made from.
class zeSkeletonBoneInfo : public Core::zeNamedObject
{
    ZE_OBJECT(zeSkeletonBoneInfo, Core::zeNamedObject)

public:
    std::int32_t getParentIdx() const { return _parentIdx; }
    void setParentIdx(std::int32_t parent) { _parentIdx = parent; }
    std::int32_t getBmIdx() const { return _bmIdx; }
    void setBmIdx(std::int32_t joint) { _bmIdx = joint; }
    std::int32_t getFlags() const { return _flags; }
    void setFlags(std::int32_t flags) { _flags = flags; }

#define zeSkeletonBoneInfo_FIELDS(FIELD)                                                                \
    FIELD(std::int32_t, parentIdx)                                                                      \
    FIELD(std::int32_t, bmIdx, .def(-1))                                                                \
    FIELD(std::int32_t, flags)
    ZE_FIELDS(zeSkeletonBoneInfo)
};

/// A counted list of bone infos, in bone order.
class zeSkeletonBoneInfoList : public Core::zeTObjectList<zeSkeletonBoneInfo, Core::zeObjectList>
{
    ZE_OBJECT(zeSkeletonBoneInfoList, Core::zeObjectList)
};

} // namespace Qel::Sg
