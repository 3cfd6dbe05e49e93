/*
 * Keeps a resizable table of packed colours in which out-of-range reads give 0 and out-of-range
 * writes are refused.
 */
#include <zesg/platform/gfx/zeClut.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeClut)
ZE_DEFINE_FIELDS(zeClut)

bool zeClut::setCount(std::int32_t count)
{
    // Taken before the resize, so only added entries are filled: growing from 2 to 4 writes
    // entries 2 and 3, shrinking writes none.
    const std::int32_t old = getCount();
    if (count < 0 || !_entries.resize(count, getMemoryPool()))
        return false;
    for (std::int32_t index = old; index < count; ++index)
        _entries[index] = 0xFF000000u;
    return true;
}

std::uint32_t zeClut::getEntry(std::int32_t index) const
{
    return index >= 0 && index < getCount() ? _entries[index] : 0;
}

bool zeClut::setEntry(std::int32_t index, std::uint32_t argb)
{
    if (index < 0 || index >= getCount())
        return false;
    _entries[index] = argb;
    return true;
}

} // namespace Qel::Gfx
