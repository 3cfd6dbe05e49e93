#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObjectListBase.h>

namespace Qel::Core {

/// A list of objects that takes no references: it never keeps an element alive and never
/// touches reference counts (back references such as parent lists). Copies always share the
/// elements.
class zeNonRefCountedObjectList : public zeObjectListBase<zeNonRefCountedObjectList, zeObject*>
{
    ZE_OBJECT(zeNonRefCountedObjectList, zeObject)

public:
#define zeNonRefCountedObjectList_FIELDS(FIELD) FIELD(zeMemoryRef<zeObject*>, array)
    ZE_FIELDS(zeNonRefCountedObjectList)
};

} // namespace Qel::Core
