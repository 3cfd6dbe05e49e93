#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>

#include <cstdint>

namespace Qel::Sg {

/// The keys of one weight of a zeMorphSequence: its value at each key and, for Bézier
/// interpolation, two control values per key segment. A weight with no keys of its own
/// (`_keyCount` 0) uses the sequence's master key times; its values then follow those keys.
class zeMorphSequenceData : public Core::zeObject
{
    ZE_OBJECT(zeMorphSequenceData, Core::zeObject)

public:
    std::int32_t getKeyCount() const { return _keyCount; }
    Core::zeUnsignedIntList* getTimeList() const { return _timeList.get(); }
    Core::zeFloatList* getDataList() const { return _dataList.get(); }
    Core::zeFloatList* getInterpList() const { return _interpList.get(); }

#define zeMorphSequenceData_FIELDS(FIELD)                                                               \
    FIELD(std::int32_t, keyCount)                                                                       \
    FIELD(zeSmartPointer<Core::zeUnsignedIntList>, timeList, .construct())                              \
    FIELD(zeSmartPointer<Core::zeFloatList>, dataList, .construct())                                    \
    FIELD(zeSmartPointer<Core::zeFloatList>, interpList, .construct())                                  \
    FIELD(std::int32_t, lastKey, .def(-1))                                                              \
    FIELD(bool, unifTime)
    ZE_FIELDS(zeMorphSequenceData)
};

/// A counted list of morph sequence data.
class zeMorphSequenceDataList : public Core::zeTObjectList<zeMorphSequenceData, Core::zeObjectList>
{
    ZE_OBJECT(zeMorphSequenceDataList, Core::zeObjectList)
};

} // namespace Qel::Sg
