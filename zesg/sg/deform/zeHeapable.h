#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>

#include <cstdint>

namespace Qel::Sg {

/// An entry of a zeHeap: its sort key and the slot the heap keeps it in, which lets the heap
/// re-key or remove it without a search.
class zeHeapable : public Core::zeObject
{
    ZE_OBJECT(zeHeapable, Core::zeObject)

public:
    float getHeapKey() const { return _heapKey; }
    /// Changes the key; a heap holding the entry must be told (zeHeap::rekey).
    void setHeapKey(float key) { _heapKey = key; }
    std::uint32_t getHeapPosition() const { return _heapPosition; }
    void setHeapPosition(std::uint32_t position) { _heapPosition = position; }

#define zeHeapable_FIELDS(FIELD)                                                                        \
    FIELD(float, heapKey)                                                                               \
    FIELD(std::uint32_t, heapPosition)
    ZE_FIELDS(zeHeapable)
};

/// A counted list of heap entries.
class zeHeapableList : public Core::zeTObjectList<zeHeapable, Core::zeObjectList>
{
    ZE_OBJECT(zeHeapableList, Core::zeObjectList)
};

} // namespace Qel::Sg
