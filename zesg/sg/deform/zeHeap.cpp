/*
 * Keeps entries ordered as a binary tree laid out in a list, with no parent's key above its
 * children's. insert appends at the end and sifts up; remove fills the gap with the last entry and
 * lets restore pick the direction; extractMin is remove applied to the top. Moves between slots go
 * through place, so list and entry agree on the slot, and contains tests that agreement before
 * rekey or remove acts. A changed key breaks the order until rekey runs.
 */
#include <zesg/sg/deform/zeHeap.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeHeap, zeHeapableList, zeHeapable)
ZE_DEFINE_FIELDS(zeHeap)

void zeHeap::userInstantiate(bool fromFileOrCopy)
{
    zeObject::userInstantiate(fromFileOrCopy);
    if (!fromFileOrCopy && _heap != nullptr && _heap->getCount() == 0)
        _heap->append(nullptr);
}

std::int32_t zeHeap::getCount() const
{
    return _heap != nullptr && _heap->getCount() > 1 ? _heap->getCount() - 1 : 0;
}

zeHeapable* zeHeap::getMin() const
{
    return isEmpty() ? nullptr : _heap->get(1);
}

bool zeHeap::contains(const zeHeapable* entry) const
{
    if (entry == nullptr || _heap == nullptr)
        return false;
    // The number alone proves nothing, as it may be stale or come from another heap; the list must
    // hold this very entry there.
    const std::uint32_t slot = entry->getHeapPosition();
    return slot >= 1 && slot < static_cast<std::uint32_t>(_heap->getCount()) &&
           _heap->get(static_cast<std::int32_t>(slot)) == entry;
}

void zeHeap::place(std::uint32_t slot, zeHeapable* entry)
{
    _heap->set(static_cast<std::int32_t>(slot), entry);
    entry->setHeapPosition(slot);
}

void zeHeap::swapSlots(std::uint32_t a, std::uint32_t b)
{
    // Holds a reference, because the next line overwrites slot a, which may be the list's only
    // hold on this entry.
    const zeSmartPointer<zeHeapable> first = _heap->get(static_cast<std::int32_t>(a));
    place(a, _heap->get(static_cast<std::int32_t>(b)));
    place(b, first);
}

void zeHeap::siftUp(std::uint32_t slot)
{
    // With keys 2, 5, 4 in slots 1 to 3 and a new key 1 in slot 4, it swaps with slot 2 (5), then
    // slot 1 (2), and stops at the top.
    while (slot > 1 && keyAt(slot) < keyAt(slot / 2))
    {
        swapSlots(slot, slot / 2);
        slot /= 2;
    }
}

void zeHeap::siftDown(std::uint32_t slot)
{
    const auto size = static_cast<std::uint32_t>(_heap->getCount());
    for (;;)
    {
        const std::uint32_t left = 2 * slot, right = left + 1;
        std::uint32_t next = 0;
        // The smaller child must rise, or it would end up below a larger sibling: 9 above 4 and 3
        // swaps with the 3. Equal children favour the left.
        if (left < size && keyAt(slot) > keyAt(left))
            next = right < size && keyAt(right) < keyAt(left) ? right : left;
        else if (right < size && keyAt(slot) > keyAt(right))
            next = right;
        if (next == 0)
            return;
        swapSlots(slot, next);
        slot = next;
    }
}

void zeHeap::restore(std::uint32_t slot)
{
    // An entry brought from the end may come from another subtree, so it can be smaller than its
    // new parent as well as larger than its children.
    if (slot > 1 && keyAt(slot) < keyAt(slot / 2))
        siftUp(slot);
    else
        siftDown(slot);
}

bool zeHeap::insert(zeHeapable* entry)
{
    if (entry == nullptr || _heap == nullptr || contains(entry))
        return false;
    if (_heap->getCount() == 0 && _heap->append(nullptr) < 0)
        return false;
    const std::int32_t slot = _heap->append(entry);
    if (slot < 0)
        return false;
    entry->setHeapPosition(static_cast<std::uint32_t>(slot));
    siftUp(static_cast<std::uint32_t>(slot));
    return true;
}

zeSmartPointer<zeHeapable> zeHeap::extractMin()
{
    zeSmartPointer<zeHeapable> top = getMin();
    if (top != nullptr)
        remove(top);
    return top;
}

void zeHeap::rekey(zeHeapable* entry)
{
    if (contains(entry))
        restore(entry->getHeapPosition());
}

void zeHeap::remove(zeHeapable* entry)
{
    if (!contains(entry))
        return;
    // Keeps the entry alive until its slot is cleared at the end, even if the list held the last
    // reference.
    const zeSmartPointer<zeHeapable> keep = entry;
    const std::uint32_t slot = entry->getHeapPosition();
    const std::uint32_t last = static_cast<std::uint32_t>(_heap->getCount()) - 1;
    if (slot != last)
        place(slot, _heap->get(static_cast<std::int32_t>(last)));
    _heap->remove(static_cast<std::int32_t>(last));
    if (slot != last)
        restore(slot);
    entry->setHeapPosition(0);
}

void zeHeap::postFileRead()
{
    zeObject::postFileRead();
    if (_heap == nullptr)
        return;
    // These references keep the entries alive while the list is emptied and refilled.
    std::vector<zeSmartPointer<zeHeapable>> entries;
    for (std::int32_t i = 0; i < _heap->getCount(); ++i)
        if (zeHeapable* entry = _heap->get(i); entry != nullptr)
            entries.emplace_back(entry);
    _heap->removeAll();
    _heap->append(nullptr);
    // One object stored in several slots is one entry.
    for (zeSmartPointer<zeHeapable>& entry : entries)
        if (!contains(entry.get()))
            insert(entry.get());
}

} // namespace Qel::Sg
