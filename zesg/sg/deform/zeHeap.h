#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/sg/deform/zeHeapable.h>

#include <cstdint>

namespace Qel::Sg {

/// A binary min-heap of zeHeapable entries on their keys, 1-based: slot 0 holds null, entries
/// occupy slots 1 ... count − 1, slot i has children 2i and 2i + 1. Every move writes the new
/// slot into the entry, so re-keying and removing cost O(log n). Equal keys never swap.
///
/// The heap holds a counted reference to each entry. An entry that is not in this heap (its
/// slot does not hold it) is ignored by rekey and remove.
class zeHeap : public Core::zeObject
{
    ZE_OBJECT(zeHeap, Core::zeObject)

public:
    /// The number of entries.
    std::int32_t getCount() const;
    bool isEmpty() const { return getCount() == 0; }
    /// The entry with the smallest key, or null when empty; it stays in the heap.
    zeHeapable* getMin() const;

    /// Adds `entry` (taking a reference); false for null, an entry already in the heap, or when
    /// out of memory.
    bool insert(zeHeapable* entry);
    /// Removes the entry with the smallest key and hands it to the caller; null when empty.
    zeSmartPointer<zeHeapable> extractMin();
    /// Restores the order after `entry`'s key changed.
    void rekey(zeHeapable* entry);
    /// Takes `entry` out of the heap.
    void remove(zeHeapable* entry);
    /// True when `entry` is in this heap, in the slot it names.
    bool contains(const zeHeapable* entry) const;

    void userInstantiate(bool fromFileOrCopy) override;
    /// A heap read from a file is rebuilt from the entries it holds: slot 0 null, nulls
    /// dropped, every entry's slot written, heap order restored.
    void postFileRead() override;

#define zeHeap_FIELDS(FIELD) FIELD(zeSmartPointer<zeHeapableList>, heap, .construct())
    ZE_FIELDS(zeHeap)

private:
    float keyAt(std::uint32_t slot) const { return _heap->get(static_cast<std::int32_t>(slot))->getHeapKey(); }
    void place(std::uint32_t slot, zeHeapable* entry);
    void swapSlots(std::uint32_t a, std::uint32_t b);
    void siftUp(std::uint32_t slot);
    void siftDown(std::uint32_t slot);
    void restore(std::uint32_t slot);
};

} // namespace Qel::Sg
