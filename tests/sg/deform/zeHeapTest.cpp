// The min-heap of the simplification: order, re-keying, removal, and heaps read from files.

#include <zesg/sg/deform/zeHeap.h>

#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;

namespace zeHeapTest {

zeSmartPointer<zeHeapable> entry(float key)
{
    zeSmartPointer<zeHeapable> e = zeHeapable::_instantiateRef();
    e->setHeapKey(key);
    return e;
}

/// Every entry sits in the slot it names and no child is smaller than its parent.
void expectValid(const zeHeap& heap)
{
    const zeHeapableList& slots = *heap._heap;
    ASSERT_GE(slots.getCount(), 1);
    EXPECT_EQ(slots.get(0), nullptr);
    for (std::int32_t i = 1; i < slots.getCount(); ++i)
    {
        EXPECT_EQ(slots.get(i)->getHeapPosition(), static_cast<std::uint32_t>(i));
        if (i > 1)
        {
            EXPECT_LE(slots.get(i / 2)->getHeapKey(), slots.get(i)->getHeapKey());
        }
    }
}

std::vector<float> drain(zeHeap& heap)
{
    std::vector<float> keys;
    while (zeSmartPointer<zeHeapable> top = heap.extractMin())
        keys.push_back(top->getHeapKey());
    return keys;
}

TEST(zeHeap, GivesItsEntriesInKeyOrderThroughRekeysAndRemovals)
{
    zeSmartPointer<zeHeap> heap = zeHeap::_instantiateRef();
    EXPECT_TRUE(heap->isEmpty());
    EXPECT_EQ(heap->extractMin(), nullptr);
    std::vector<zeSmartPointer<zeHeapable>> entries;
    for (int i = 0; i < 40; ++i)
    {
        entries.push_back(entry(static_cast<float>((i * 37) % 41)));
        ASSERT_TRUE(heap->insert(entries.back()));
    }
    EXPECT_FALSE(heap->insert(entries[0]));
    EXPECT_FALSE(heap->insert(nullptr));
    expectValid(*heap);
    // Move some keys both ways, take some entries out from the middle.
    for (int i = 0; i < 40; i += 3)
    {
        entries[static_cast<std::size_t>(i)]->setHeapKey(i % 2 == 0 ? -static_cast<float>(i) : 100.0f + i);
        heap->rekey(entries[static_cast<std::size_t>(i)]);
    }
    for (int i = 1; i < 40; i += 5)
        heap->remove(entries[static_cast<std::size_t>(i)]);
    heap->remove(entries[1]);
    expectValid(*heap);
    EXPECT_EQ(heap->getCount(), 32);
    const std::vector<float> keys = drain(*heap);
    EXPECT_EQ(keys.size(), 32u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // An entry of another heap is left alone.
    zeSmartPointer<zeHeap> other = zeHeap::_instantiateRef();
    other->insert(entries[2]);
    heap->remove(entries[2]);
    EXPECT_EQ(other->getCount(), 1);
}

TEST(zeHeap, AHeapReadFromAFileIsRebuiltFromItsEntries)
{
    zeSmartPointer<zeHeap> heap = zeHeap::_instantiateRef();
    for (float key : {5.0f, 1.0f, 3.0f, 2.0f})
        heap->insert(entry(key));
    // As a file may hold it: out of order, a null, one entry twice, wrong slots.
    zeHeapableList& slots = *heap->_heap;
    slots.set(0, slots.get(2));
    slots.append(nullptr);
    slots.append(slots.get(1));
    slots.get(3)->setHeapPosition(77);
    zeSmartPointer<zeHeap> read = zeHeap::dynamicCast(Qel::Test::saveAndRead(heap).get());
    ASSERT_NE(read, nullptr);
    expectValid(*read);
    EXPECT_EQ(drain(*read), (std::vector<float>{1, 2, 3, 5}));
}

} // namespace zeHeapTest
