/*
 * Defines the typed list classes for the object system, and marks the storage of the two pointer
 * lists as not persistent, since addresses written to a file would mean nothing when read back.
 */
#include <zesg/platform/core/zeTDataList.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeIntList)
ZE_DEFINE_OBJECT(zeIntListList, zeIntList)
ZE_DEFINE_OBJECT(zeUnsignedIntList)
ZE_DEFINE_OBJECT(zeUnsignedShortList)
ZE_DEFINE_OBJECT(zeUnsignedCharList)
ZE_DEFINE_OBJECT(zeFloatList)
ZE_DEFINE_OBJECT(zeLongList)
ZE_DEFINE_OBJECT(zeDoubleList)
ZE_DEFINE_OBJECT(zeMetaObjectList)
ZE_DEFINE_OBJECT(zePointerList)
ZE_DEFINE_OBJECT(zePointerListList, zePointerList)

void zeMetaObjectList::arkRegisterUser()
{
    makeStorageNotPersistent(_Meta);
}

void zePointerList::arkRegisterUser()
{
    makeStorageNotPersistent(_Meta);
}

} // namespace Qel::Core
