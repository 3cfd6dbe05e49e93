/*
 * Edits an array of text handles in place: adding opens a gap and fills it, removing closes the
 * range. Indexes are checked before the array is touched, so a call rejected for its range changes
 * nothing.
 */
#include <zesg/platform/core/zeStringRefList.h>

#include <zesg/platform/core/zeMemoryRefEditing.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <cstring>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeStringRefList)
ZE_DEFINE_FIELDS(zeStringRefList)

std::int32_t zeStringRefList::append(zeStringRef text)
{
    const std::int32_t index = getCount();
    return insert(index, text) == kSuccess ? index : -1;
}

zeResult zeStringRefList::insert(std::int32_t index, zeStringRef text)
{
    if (index < 0 || index > getCount() || !zeMemoryRefOpenGap(_array, index, 1, getMemoryPool()))
        return kFailure;
    _array[index] = text;
    return kSuccess;
}

zeResult zeStringRefList::set(std::int32_t index, zeStringRef text)
{
    if (index < 0 || index >= getCount())
        return kFailure;
    _array[index] = text;
    return kSuccess;
}

zeResult zeStringRefList::remove(std::int32_t index, std::int32_t count)
{
    // Comparing with getCount() - count avoids overflow in index + count. With 5 elements,
    // removing 3 from index 3 fails because 3 > 2.
    if (index < 0 || count < 0 || index > getCount() - count)
        return kFailure;
    zeMemoryRefErase(_array, index, count);
    return kSuccess;
}

void zeStringRefList::removeAll()
{
    zeMemoryRefErase(_array, 0, getCount());
}

zeResult zeStringRefList::setCount(std::int32_t count)
{
    if (count < 0)
        return kFailure;
    if (count <= getCount())
        return remove(count, getCount() - count);
    return zeMemoryRefOpenGap(_array, getCount(), count - getCount(), getMemoryPool()) ? kSuccess : kFailure;
}

std::int32_t zeStringRefList::find(zeStringRef text) const
{
    // Compares handles, so a null handle finds the first null element.
    for (std::int32_t i = 0; i < getCount(); ++i)
        if (_array[i] == text)
            return i;
    return -1;
}

std::int32_t zeStringRefList::find(const char* text) const
{
    // Compares characters without interning the searched text. A null text finds nothing, and null
    // elements are skipped because strcmp needs a real string.
    for (std::int32_t i = 0; text != nullptr && i < getCount(); ++i)
        if (!_array[i].isNull() && std::strcmp(_array[i].c_str(), text) == 0)
            return i;
    return -1;
}

} // namespace Qel::Core
