#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

#include <cstdint>

namespace Qel::Core {

/// Order of two plain elements: negative, zero or positive, as for qsort.
using zeDataOrderFunction = int (*)(const void* a, const void* b);

/// A list of plain values of one element size chosen at run time, kept as bytes in the object's
/// memory pool. The count is the number of whole elements in the bytes: every operation stays
/// inside the stored bytes whatever element size and byte count a file carried, and a list read
/// from a file drops the bytes that do not fill a whole element. Nothing allocates while the
/// capacity suffices. Items passed in must not point into the list itself.
class zeDataList : public zeObject
{
    ZE_OBJECT(zeDataList, zeObject)

public:
    /// Bytes per element; 0 until the list is given an element size.
    std::int32_t getElementSize() const { return _elementSize; }
    std::int32_t getCount() const { return _elementSize > 0 ? _data.count() / _elementSize : 0; }
    void* getData() const { return _data.data(); }
    /// The element at `index`, or null outside the list.
    void* getElement(std::int32_t index) const;

    /// Gives the list `count` elements of `elementSize` bytes: the bytes that remain keep their
    /// values, new bytes are zero. Fails for a negative count, a size below 1 or too many bytes.
    zeResult resizeAndSetCount(std::int32_t count, std::int32_t elementSize);
    zeResult setCount(std::int32_t count) { return resizeAndSetCount(count, _elementSize); }
    /// Makes room for `capacity` elements, so that filling the list up to it allocates nothing.
    zeResult setCapacity(std::int32_t capacity);

    /// Appends a copy of the element at `item`; returns its index, or -1.
    std::int32_t append(const void* item);
    /// Inserts a copy of the element at `item` before the element at `index` (0 to getCount()).
    zeResult insert(std::int32_t index, const void* item);
    zeResult remove(std::int32_t index) { return remove(index, 1); }
    /// Removes `count` elements from `index`; fails unless the whole range is inside the list.
    zeResult remove(std::int32_t index, std::int32_t count);
    /// Removes every element, keeping the capacity for reuse.
    void removeAll();
    /// Removes every element and frees the storage.
    void clear() { _data.clear(); }

    /// The index of the first element whose bytes equal those at `item`, or -1.
    std::int32_t find(const void* item) const;
    /// For a list sorted by `order`: the index of an element that compares equal to `item`, or -1.
    std::int32_t sortedFind(const void* item, zeDataOrderFunction order) const;
    /// Inserts a copy of `item` after the elements that do not order after it; returns its
    /// index, or -1.
    std::int32_t sortedAdd(const void* item, zeDataOrderFunction order);

    void postFileRead() override;

#define zeDataList_FIELDS(FIELD)                                                                        \
    FIELD(std::int32_t, elementSize)                                                                    \
    FIELD(zeMemoryRef<std::uint8_t>, data)
    ZE_FIELDS(zeDataList)

protected:
    /// Makes the element storage of `listClass`, a subclass being registered, run-time only: its
    /// elements are never written to or read from files.
    static void makeStorageNotPersistent(zeMetaObject* listClass);

private:
    // The first index whose element orders after `item` (or, without `afterEqual`, does not
    // order before it).
    std::int32_t sortedPosition(const void* item, zeDataOrderFunction order, bool afterEqual) const;
};

} // namespace Qel::Core
