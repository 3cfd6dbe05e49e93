#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeStringRef.h>

#include <cstdint>

namespace Qel::Core {

/// A list of shared texts. Each element is a reflected text, so files store the texts themselves.
class zeStringRefList : public zeObject
{
    ZE_OBJECT(zeStringRefList, zeObject)

public:
    std::int32_t getCount() const { return _array.count(); }
    zeStringRef* getArray() const { return _array.data(); }
    /// The element at `index`, which must be below getCount().
    zeStringRef get(std::int32_t index) const { return _array[index]; }

    /// Appends `text`; returns its index, or -1 when out of memory.
    std::int32_t append(zeStringRef text);
    /// Inserts `text` before the element at `index` (0 to getCount()).
    zeResult insert(std::int32_t index, zeStringRef text);
    zeResult set(std::int32_t index, zeStringRef text);
    zeResult remove(std::int32_t index) { return remove(index, 1); }
    /// Removes `count` elements from `index`; fails unless the whole range is inside the list.
    zeResult remove(std::int32_t index, std::int32_t count);
    /// Removes every element, keeping the capacity for reuse.
    void removeAll();
    /// Shortens the list, or lengthens it with null texts.
    zeResult setCount(std::int32_t count);

    /// The index of the first element that is `text`, or -1.
    std::int32_t find(zeStringRef text) const;
    /// The index of the first element whose text equals `text` (compared byte for byte), or -1.
    std::int32_t find(const char* text) const;

#define zeStringRefList_FIELDS(FIELD) FIELD(zeMemoryRef<zeStringRef>, array)
    ZE_FIELDS(zeStringRefList)
};

} // namespace Qel::Core
