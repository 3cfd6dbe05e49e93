#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

#include <algorithm>
#include <cstdint>

namespace Qel::Core {

/// A pool of reusable instances of one item class, for objects taken many times per frame.
///
/// `allocate` hands out the item at the next free index, first creating `growthStep` new items
/// when every item is taken; items are never given back one by one: `reset` makes all of them
/// free again, with whatever state they had, so every taker sets all the state it relies on.
/// Once the pool is large enough, allocate and reset allocate nothing. The pool holds one
/// reference on each item; new items come from the pool object's own memory pool. Items, the
/// next free index and the item class are run-time state: a pool read from a file is empty and
/// has no item class until its owner sets one.
class zeObjectPool : public zeObject
{
    ZE_OBJECT(zeObjectPool, zeObject)

public:
    zeMetaObject* getItemClass() const { return static_cast<zeMetaObject*>(_itemClass); }
    /// The number of items made so far.
    std::int32_t getItemCount() const { return _items.count(); }
    /// The item at `index`, which must be below getItemCount().
    zeObject* getItem(std::int32_t index) const { return _items[index].get(); }
    std::int32_t getNextFreeIndex() const { return _nextFree; }
    std::int32_t getGrowthStep() const { return _growthStep; }
    /// The number of items created whenever the pool runs out (at least 1).
    void setGrowthStep(std::int32_t step) { _growthStep = step < 1 ? 1 : step; }

    /// Makes `meta` the item class and creates items until there are `count`. Changing the class
    /// first releases the items of the old one. Fails for a null class, a class without
    /// instances, a negative count or when out of memory.
    zeResult setPoolCapacityByMeta(zeMetaObject* meta, std::int32_t count);
    /// The item at the next free index, which then advances; the pool keeps the reference. Null
    /// when the pool has no item class or cannot grow.
    zeObject* allocate();
    /// Makes every item free again.
    void reset() { _nextFree = 0; }
    /// Gives one taken item back, so that a pool whose items come and go one by one (rather than
    /// all at once with reset) reuses them. The item keeps its state. False when `item` is not
    /// taken from this pool. Searches from the most recently taken item.
    bool release(zeObject* item);
    /// As allocate, but a full pool first raises its growth step to a quarter of its items: a
    /// pool filled anew every frame then grows in proportion and soon holds what the busiest
    /// frame needs, instead of growing again in every frame that needs a few items more than any
    /// frame before.
    zeObject* allocateScaled()
    {
        if (_nextFree >= getItemCount())
            setGrowthStep(std::max(_growthStep, getItemCount() / 4));
        return allocate();
    }
    /// Releases every item.
    void deallocate();

#define zeObjectPool_FIELDS(FIELD)                                                                      \
    FIELD(void*, itemClass)                                                                             \
    FIELD(std::int32_t, growthStep, .def(16))                                                           \
    FIELD(std::int32_t, nextFree, .notPersistent())                                                     \
    FIELD(zeMemoryRef<zeSmartPointer<zeObject>>, items, .notPersistent())
    ZE_FIELDS(zeObjectPool)

private:
    /// Creates items until there are `count`.
    bool makeItems(std::int32_t count);
};

} // namespace Qel::Core
