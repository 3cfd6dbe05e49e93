#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTDataList.h>

namespace Qel::Sg {

/// The keys of a transform sequence quantised to 16 bits: 3 codes per key for translation and
/// scale, 4 for quaternion rotation, each list with the base and range it was quantised against
/// (see zeCompression). A decoded component lies within range / 131070 of the original. Key
/// times are never compressed: `_compressedTimeList` stays empty.
class zeCompressedTransformSequence1_5Data : public Core::zeObject
{
    ZE_OBJECT(zeCompressedTransformSequence1_5Data, Core::zeObject)

public:
    Core::zeUnsignedShortList* getCompressedTranslationList() const { return _compressedTranslationList.get(); }
    Core::zeUnsignedShortList* getCompressedQuatList() const { return _compressedQuatList.get(); }
    Core::zeUnsignedShortList* getCompressedScaleList() const { return _compressedScaleList.get(); }
    Core::zeUnsignedShortList* getCompressedTimeList() const { return _compressedTimeList.get(); }
    /// Empties and trims the four lists.
    void releaseCompressedData();

#define zeCompressedTransformSequence1_5Data_FIELDS(FIELD)                                             \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, compressedTranslationList)                         \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, compressedQuatList)                                \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, compressedScaleList)                               \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, compressedTimeList)                                \
    FIELD(float, translationBase)                                                                       \
    FIELD(float, translationRange)                                                                      \
    FIELD(float, quatBase)                                                                              \
    FIELD(float, quatRange)                                                                             \
    FIELD(float, scaleBase)                                                                             \
    FIELD(float, scaleRange)
    ZE_FIELDS(zeCompressedTransformSequence1_5Data)
};

} // namespace Qel::Sg
