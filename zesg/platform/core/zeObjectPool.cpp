#include <zesg/platform/core/zeObjectPool.h>

#include <zesg/platform/core/zeMemoryRefEditing.h>
#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <limits>

namespace Qel::Core {

ZE_DEFINE_OBJECT(zeObjectPool)
ZE_DEFINE_FIELDS(zeObjectPool)

zeResult zeObjectPool::setPoolCapacityByMeta(zeMetaObject* meta, std::int32_t count)
{
    if (meta == nullptr || count < 0)
        return kFailure;
    if (meta != getItemClass())
    {
        deallocate();
        _itemClass = meta;
    }
    return makeItems(count) ? kSuccess : kFailure;
}

zeObject* zeObjectPool::allocate()
{
    if (_nextFree >= _items.count())
    {
        // A growth step read from a file may be anything; the pool always grows by one at least.
        const std::int32_t step = _growthStep < 1 ? 1 : _growthStep;
        const std::int32_t room = std::numeric_limits<std::int32_t>::max() - _items.count();
        if (!makeItems(_items.count() + (step < room ? step : room)) || _nextFree >= _items.count())
            return nullptr;
    }
    return _items[_nextFree++].get();
}

bool zeObjectPool::release(zeObject* item)
{
    for (std::int32_t i = _nextFree - 1; i >= 0; --i)
    {
        if (_items[i].get() != item)
            continue;
        // The taken items stay the first _nextFree ones: the last taken one fills the gap.
        --_nextFree;
        std::swap(_items[i], _items[_nextFree]);
        return true;
    }
    return false;
}

void zeObjectPool::deallocate()
{
    zeMemoryRefErase(_items, 0, _items.count());
    _items.clear();
    _nextFree = 0;
}

bool zeObjectPool::makeItems(std::int32_t count)
{
    zeMetaObject* meta = getItemClass();
    // The item array doubles when it is full, so growing step by step to a large pool moves it
    // rarely; while it has room it stays as it is.
    const std::int32_t capacity = _items.capacity();
    const std::int32_t room = count <= capacity || capacity > std::numeric_limits<std::int32_t>::max() / 2
                                  ? count
                                  : std::max(count, 2 * capacity);
    if (meta == nullptr || !_items.reserve(room, getMemoryPool()))
        return false;
    while (_items.count() < count)
    {
        zeObject* item = meta->createInstance(getMemoryPool());
        if (item == nullptr || !_items.resize(_items.count() + 1, getMemoryPool()))
            return false;
        _items[_items.count() - 1].adopt(item);
    }
    return true;
}

} // namespace Qel::Core
