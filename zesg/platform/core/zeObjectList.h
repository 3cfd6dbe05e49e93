#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObjectListBase.h>

namespace Qel::Core {

/// A list of objects holding one counted reference per element: the list keeps its elements
/// alive. A shallow copy shares the elements, a deep copy copies them.
class zeObjectList : public zeObjectListBase<zeObjectList, zeSmartPointer<zeObject>>
{
    ZE_OBJECT(zeObjectList, zeObject)

public:
#define zeObjectList_FIELDS(FIELD) FIELD(zeMemoryRef<zeSmartPointer<zeObject>>, array)
    ZE_FIELDS(zeObjectList)
};

/// False when `object` is an object list (counted or not) holding an element of another class
/// than its elements' (typed lists narrow the class).
bool zeListAcceptsItsElements(const zeObject* object);

} // namespace Qel::Core
