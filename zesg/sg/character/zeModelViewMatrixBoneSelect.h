#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A group drawn rigidly attached to one bone of the actor drawing it: its children are drawn
/// under bone palette entry `_matrixIndex` × entry 0 (the bone in the actor's root space, then
/// the actor's model-view matrix). Bones are numbered from 1; with a negative index, outside an
/// actor, or with an index beyond the actor's bones, nothing below it is drawn.
class zeModelViewMatrixBoneSelect : public zeGroup
{
    ZE_OBJECT(zeModelViewMatrixBoneSelect, zeGroup)

public:
    std::int32_t getMatrixIndex() const { return _matrixIndex; }
    void setMatrixIndex(std::int32_t index) { _matrixIndex = index; }

#define zeModelViewMatrixBoneSelect_FIELDS(FIELD)                                                       \
    FIELD(std::int32_t, matrixIndex, .def(-1))                                                          \
    FIELD(bool, reportedUnfit, .notPersistent())
    ZE_FIELDS(zeModelViewMatrixBoneSelect)
};

/// A counted list of bone-select nodes.
class zeModelViewMatrixBoneSelectList
    : public Core::zeTObjectList<zeModelViewMatrixBoneSelect, Core::zeObjectList>
{
    ZE_OBJECT(zeModelViewMatrixBoneSelectList, Core::zeObjectList)
};

} // namespace Qel::Sg
