/*
 * Keeps elements of a run-time size back to back in one byte block, so an element starts at its
 * index times the element size. The count is derived from the byte count and not stored, so
 * changing the bytes changes it too. An element size has to come first, from resizeAndSetCount or
 * a file; until then the count is 0 and insertion fails. Appending and sorted adding both end in
 * insert, and the sorted calls share one binary search that needs a list already in that order.
 */
#include <zesg/platform/core/zeDataList.h>

#include <zesg/platform/core/zeMemoryRefEditing.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeDataList)
ZE_DEFINE_FIELDS(zeDataList)

void* zeDataList::getElement(std::int32_t index) const
{
    return index >= 0 && index < getCount() ? _data.data() + index * _elementSize : nullptr;
}

zeResult zeDataList::resizeAndSetCount(std::int32_t count, std::int32_t elementSize)
{
    // Multiplied in 64 bits, so 70000 elements of 40000 bytes give 2800000000 and are refused
    // instead of wrapping to a small or negative size.
    const std::int64_t bytes = std::int64_t{count} * elementSize;
    if (count < 0 || elementSize < 1 || bytes > std::numeric_limits<std::int32_t>::max())
        return kFailure;
    // Growing doubles the room, so a count that creeps up frame by frame allocates rarely.
    const std::int64_t room = std::max<std::int64_t>(bytes, std::int64_t{2} * _data.capacity());
    // A full block of 100 bytes that needs 104 reserves 200. Near the 32-bit limit the doubled
    // room is clamped, which still covers `bytes`.
    if (bytes > _data.capacity() &&
        !_data.reserve(static_cast<std::int32_t>(std::min<std::int64_t>(room, std::numeric_limits<std::int32_t>::max())),
                       getMemoryPool()))
        return kFailure;
    if (!_data.resize(static_cast<std::int32_t>(bytes), getMemoryPool()))
        return kFailure;
    // Set last, so that a failed allocation leaves the old element size in force.
    _elementSize = elementSize;
    return kSuccess;
}

zeResult zeDataList::setCapacity(std::int32_t capacity)
{
    const std::int64_t bytes = std::int64_t{capacity} * _elementSize;
    if (capacity < 0 || _elementSize < 1 || bytes > std::numeric_limits<std::int32_t>::max())
        return kFailure;
    return _data.reserve(static_cast<std::int32_t>(bytes), getMemoryPool()) ? kSuccess : kFailure;
}

std::int32_t zeDataList::append(const void* item)
{
    const std::int32_t index = getCount();
    return insert(index, item) == kSuccess ? index : -1;
}

zeResult zeDataList::insert(std::int32_t index, const void* item)
{
    if (item == nullptr || _elementSize < 1 || index < 0 || index > getCount())
        return kFailure;
    // Bytes beyond the last whole element (possible only in a damaged list) stay behind it.
    const std::int32_t at = index * _elementSize;
    if (!zeMemoryRefOpenGap(_data, at, _elementSize, getMemoryPool()))
        return kFailure;
    // The address is taken after the gap is opened, since making room can move the block.
    std::memcpy(_data.data() + at, item, static_cast<std::size_t>(_elementSize));
    return kSuccess;
}

zeResult zeDataList::remove(std::int32_t index, std::int32_t count)
{
    // Subtracting keeps `index + count` from overflowing. A count of 0 passes and erases nothing.
    if (index < 0 || count < 0 || index > getCount() - count)
        return kFailure;
    zeMemoryRefErase(_data, index * _elementSize, count * _elementSize);
    return kSuccess;
}

void zeDataList::removeAll()
{
    _data.setCountUnchecked(0);
}

std::int32_t zeDataList::find(const void* item) const
{
    for (std::int32_t i = 0; item != nullptr && i < getCount(); ++i)
        if (std::memcmp(getElement(i), item, static_cast<std::size_t>(_elementSize)) == 0)
            return i;
    return -1;
}

// Binary search that calls `order` with the element first and the item second. For the keys 1, 3,
// 3, 5 and the item 3 it returns 3 with `afterEqual`, behind the equal run, and 1 without it, at
// the run's first element.
std::int32_t zeDataList::sortedPosition(const void* item, zeDataOrderFunction order, bool afterEqual) const
{
    std::int32_t low = 0;
    std::int32_t high = getCount();
    while (low < high)
    {
        const std::int32_t middle = low + (high - low) / 2;
        const int side = order(getElement(middle), item);
        if (side < 0 || (afterEqual && side == 0))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::int32_t zeDataList::sortedFind(const void* item, zeDataOrderFunction order) const
{
    if (item == nullptr)
        return -1;
    const std::int32_t index = sortedPosition(item, order, false);
    return index < getCount() && order(getElement(index), item) == 0 ? index : -1;
}

std::int32_t zeDataList::sortedAdd(const void* item, zeDataOrderFunction order)
{
    if (item == nullptr)
        return -1;
    // Going behind equal elements keeps them in the order they were added.
    const std::int32_t index = sortedPosition(item, order, true);
    return insert(index, item) == kSuccess ? index : -1;
}

// Drops the bytes beyond the last whole element (all of them without a valid size).
void zeDataList::postFileRead()
{
    if (_elementSize < 1)
        _elementSize = 0;
    // With 10 bytes of elements of 4, the count is 2 and 8 bytes stay.
    _data.setCountUnchecked(getCount() * _elementSize);
}

void zeDataList::makeStorageNotPersistent(zeMetaObject* listClass)
{
    // k_data describes the storage of zeDataList itself, so the flag is changed on a copy that
    // replaces the field at the same index in `listClass` alone.
    zeSmartPointer<zeObject> copy = k_data->createCopyRef(kZECopyShallow);
    auto* field = static_cast<zeMetaField*>(copy.get());
    field->setPersistent(false);
    listClass->validateAndSetMetaField(field->getIndex(), field);
}

} // namespace Qel::Core
