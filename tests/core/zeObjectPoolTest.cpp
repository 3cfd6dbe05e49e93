/*
 * Checks a pool that creates items in growth steps and hands them out by moving an index forward.
 * Items in front of that index are taken and those from it onwards are free, so a reset only has
 * to set it back to 0, whereas deallocate destroys the items. The tests follow item count, free
 * index and live instances through growth, reuse and a change of item class.
 */
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeObjectPool.h>
#include <zesg/platform/core/zeTObjectPool.h>

#include <gtest/gtest.h>

#include <set>

using namespace Qel;
using namespace Qel::Core;

namespace zeObjectPoolTest {

class zePoolItem : public zeObject
{
    ZE_OBJECT(zePoolItem, zeObject)

public:
#define zePoolItem_FIELDS(FIELD) FIELD(std::int32_t, state)
    ZE_FIELDS(zePoolItem)
};

// The typed wrapper supplies the item class, so these pools can allocate without being given one
// first.
class zePoolItemPool : public zeTObjectPool<zePoolItem>
{
    ZE_OBJECT(zePoolItemPool, zeObjectPool)
};

ZE_DEFINE_OBJECT(zePoolItem)
ZE_DEFINE_FIELDS(zePoolItem)
ZE_DEFINE_OBJECT(zePoolItemPool, zePoolItem)

std::int64_t liveItems()
{
    return zePoolItem::getClassMetaSafe()->getInstanceCount(false);
}

std::int64_t defaultPoolAllocations()
{
    return zeGetMemoryPool(kZEMemoryPoolDefault)->getTotalAllocationCount();
}

TEST(zeObjectPool, GrowResetAndDeallocate)
{
    zeSmartPointer<zeObjectPool> pool;
    pool.adopt(zeObjectPool::_instantiate());
    const std::int64_t live = liveItems();
    pool->setGrowthStep(4);
    ASSERT_EQ(pool->setPoolCapacityByMeta(zePoolItem::getClassMetaSafe(), 2), kSuccess);
    EXPECT_EQ(pool->getItemCount(), 2);
    EXPECT_EQ(liveItems(), live + 2);

    // A set, so that an item handed out twice would show up as a smaller size.
    std::set<zeObject*> taken;
    for (int i = 0; i < 3; ++i)
        taken.insert(pool->allocate());
    EXPECT_EQ(taken.size(), 3u);
    // The first two calls use up the initial items, and the third adds a step of 4: 2 + 4 = 6.
    EXPECT_EQ(pool->getItemCount(), 6); // 2, then one growth step
    EXPECT_EQ(pool->getNextFreeIndex(), 3);

    static_cast<zePoolItem*>(pool->getItem(0))->_state = 42;
    pool->reset();
    EXPECT_EQ(pool->getNextFreeIndex(), 0);
    auto* again = static_cast<zePoolItem*>(pool->allocate());
    EXPECT_EQ(again, pool->getItem(0));
    EXPECT_EQ(again->_state, 42); // items keep their state
    // The pool holds the only reference. Allocation gives the caller none, so the pointer is valid
    // only while the pool keeps the item.
    EXPECT_EQ(again->getRefCount(), 1);

    // Destroys the items, so again and the pointers in taken must not be followed after this line.
    pool->deallocate();
    EXPECT_EQ(pool->getItemCount(), 0);
    EXPECT_EQ(pool->getNextFreeIndex(), 0);
    EXPECT_EQ(liveItems(), live);
    EXPECT_NE(pool->allocate(), nullptr); // the class is kept
    EXPECT_EQ(pool->getItemCount(), 4);
}

TEST(zeObjectPool, SteadyStateFramesAllocateNothing)
{
    zeSmartPointer<zePoolItemPool> pool;
    pool.adopt(zePoolItemPool::_instantiate());
    pool->setGrowthStep(8);
    // Warms the pool up: 20 items in steps of 8 need three steps, which gives the 24 checked at
    // the end.
    for (int i = 0; i < 20; ++i)
        pool->allocate();
    pool->reset();
    const std::int64_t before = defaultPoolAllocations();
    for (int frame = 0; frame < 10; ++frame)
    {
        for (int i = 0; i < 20; ++i)
            pool->allocate()->_state = i;
        pool->reset();
    }
    EXPECT_EQ(defaultPoolAllocations(), before);
    EXPECT_EQ(pool->getItemCount(), 24);
}

TEST(zeObjectPool, ReleasedItemsAreReusedOneByOne)
{
    zeSmartPointer<zePoolItemPool> pool;
    pool.adopt(zePoolItemPool::_instantiate());
    pool->setGrowthStep(4);
    zePoolItem* a = pool->allocate();
    zePoolItem* b = pool->allocate();
    zePoolItem* c = pool->allocate();
    EXPECT_TRUE(pool->release(a)); // from the middle: the later items stay taken
    EXPECT_FALSE(pool->release(a));
    EXPECT_EQ(pool->getNextFreeIndex(), 2);
    // Compared as a set because the order of the remaining items may change; what matters is that
    // b and c fill the taken slots 0 and 1.
    std::set<zeObject*> taken = {pool->getItem(0), pool->getItem(1)};
    EXPECT_EQ(taken, (std::set<zeObject*>{b, c}));
    // The released item sits just behind the taken ones, so it is the next one handed out and the
    // pool does not grow.
    EXPECT_EQ(pool->allocate(), a);
    EXPECT_EQ(pool->getItemCount(), 4);

    zeSmartPointer<zePoolItem> stranger;
    stranger.adopt(zePoolItem::_instantiate());
    EXPECT_FALSE(pool->release(stranger.get()));
    EXPECT_FALSE(pool->release(pool->getItem(3))); // made but never taken
}

TEST(zeObjectPool, ItemClassChangesAndBadSetups)
{
    zeSmartPointer<zeObjectPool> pool;
    pool.adopt(zeObjectPool::_instantiate());
    EXPECT_EQ(pool->allocate(), nullptr); // no item class yet
    EXPECT_EQ(pool->setPoolCapacityByMeta(nullptr, 3), kFailure);
    EXPECT_EQ(pool->setPoolCapacityByMeta(zePoolItem::getClassMetaSafe(), -1), kFailure);

    const std::int64_t live = liveItems();
    ASSERT_EQ(pool->setPoolCapacityByMeta(zePoolItem::getClassMetaSafe(), 3), kSuccess);
    // Changing the item class drops the three old items, which brings the live count back to where
    // it started.
    ASSERT_EQ(pool->setPoolCapacityByMeta(zeNamedObject::getClassMetaSafe(), 1), kSuccess);
    EXPECT_EQ(liveItems(), live);
    EXPECT_EQ(pool->getItemCount(), 1);
    EXPECT_TRUE(pool->allocate()->isOfExactType(zeNamedObject::getClassMetaSafe()));

    // A growth step read from a file may be anything: the pool still grows.
    pool->_growthStep = 0;
    // The single item is already taken, so this call must grow the pool, and a step of 0 still
    // adds one.
    pool->allocate();
    EXPECT_EQ(pool->getItemCount(), 2);
    pool->setGrowthStep(-3);
    EXPECT_EQ(pool->getGrowthStep(), 1);
}

TEST(zeTObjectPool, TypedPoolsKnowTheirItemClass)
{
    zeSmartPointer<zePoolItemPool> pool;
    pool.adopt(zePoolItemPool::_instantiate());
    EXPECT_EQ(pool->getClassMeta()->getParent(), zeObjectPool::getClassMetaSafe());
    EXPECT_EQ(pool->getItemClass(), zePoolItem::getClassMetaSafe());
    EXPECT_EQ(pool->setPoolCapacity(5), kSuccess);
    zePoolItem* item = pool->allocate();
    EXPECT_EQ(item, pool->getItem(0));

    zeSmartPointer<zeObject> copy = pool->createCopyRef(kZECopyDeep);
    auto* copied = static_cast<zePoolItemPool*>(copy.get());
    EXPECT_EQ(copied->getItemClass(), zePoolItem::getClassMetaSafe());
    // The copy gets five items of its own, so using one pool does not affect the items of the
    // other.
    EXPECT_EQ(copied->getItemCount(), 5);
    EXPECT_NE(copied->getItem(0), item);
}

} // namespace zeObjectPoolTest
