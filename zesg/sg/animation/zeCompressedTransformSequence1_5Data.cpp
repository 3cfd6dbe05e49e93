/*
 * Empties the translation, rotation, scale and time code lists in place, skipping null ones; the
 * fields keep their lists, so other holders of a list see it emptied too.
 */
#include <zesg/sg/animation/zeCompressedTransformSequence1_5Data.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCompressedTransformSequence1_5Data, Core::zeUnsignedShortList)
ZE_DEFINE_FIELDS(zeCompressedTransformSequence1_5Data)

void zeCompressedTransformSequence1_5Data::releaseCompressedData()
{
    for (Core::zeUnsignedShortList* list :
         {_compressedTranslationList.get(), _compressedQuatList.get(), _compressedScaleList.get(), _compressedTimeList.get()})
        if (list != nullptr)
            list->clear();
}

} // namespace Qel::Sg
