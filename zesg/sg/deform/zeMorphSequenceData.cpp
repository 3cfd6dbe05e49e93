/*
 * Supplies the object and field definitions of zeMorphSequenceData and the object definition of
 * its list.
 */
#include <zesg/sg/deform/zeMorphSequenceData.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMorphSequenceData, Core::zeUnsignedIntList, Core::zeFloatList)
ZE_DEFINE_FIELDS(zeMorphSequenceData)
ZE_DEFINE_OBJECT(zeMorphSequenceDataList, zeMorphSequenceData)

} // namespace Qel::Sg
