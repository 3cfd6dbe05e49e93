/*
 * Manages recorded attribute lists in a vector of reusable slots. A handle is translated by slotOf
 * on every use, which turns down handles whose slot is free or has moved on to another generation.
 * At most one list records at a time, between begin and end, and record appends to it. Freeing a
 * list keeps its slot and raises the generation, so create can hand the slot out again under a
 * different handle.
 */
#include <zesg/platform/gfx/zeRenderListStore.h>

#include <algorithm>

namespace Qel::Gfx {

std::int32_t zeRenderListStore::slotOf(std::int32_t handle) const
{
    // Handle 0x00030005 means slot 5 in generation 3.
    const std::int32_t slot = handle & 0xFFFF;
    if (handle < 0 || slot >= static_cast<std::int32_t>(_lists.size()))
        return -1;
    const List& list = _lists[static_cast<std::size_t>(slot)];
    return list.inUse && list.generation == handle >> 16 ? slot : -1;
}

std::int32_t zeRenderListStore::create()
{
    if (_inUse >= _limit)
        return -1;
    ++_inUse;
    // Free slots are reused before the vector grows, so it never holds more slots than lists that
    // existed at once.
    for (std::size_t slot = 0; slot < _lists.size(); ++slot)
    {
        if (_lists[slot].inUse)
            continue;
        _lists[slot].inUse = true;
        return handleOf(static_cast<std::int32_t>(slot));
    }
    _lists.emplace_back().inUse = true;
    return handleOf(static_cast<std::int32_t>(_lists.size()) - 1);
}

bool zeRenderListStore::begin(std::int32_t handle)
{
    const std::int32_t slot = slotOf(handle);
    if (slot < 0 || isRecording())
        return false;
    _lists[static_cast<std::size_t>(slot)].attributes.clear();
    _recordingSlot = slot;
    return true;
}

bool zeRenderListStore::end()
{
    if (!isRecording())
        return false;
    _recordingSlot = -1;
    return true;
}

void zeRenderListStore::record(zeVisualAttribute* attribute)
{
    if (isRecording() && attribute != nullptr)
        _lists[static_cast<std::size_t>(_recordingSlot)].attributes.emplace_back(attribute);
}

void zeRenderListStore::play(std::int32_t handle, zeVisualContext& context)
{
    const std::int32_t slot = slotOf(handle);
    // Playing the list being recorded would append to it while reading it and never finish; the
    // playing flag stops a list that calls itself, directly or through another.
    if (slot < 0 || slot == _recordingSlot || _lists[static_cast<std::size_t>(slot)].playing)
        return;
    // By index and through a held reference: playing may create lists (moving the slots) or
    // delete this one (emptying it).
    _lists[static_cast<std::size_t>(slot)].playing = true;
    for (std::size_t i = 0; i < _lists[static_cast<std::size_t>(slot)].attributes.size(); ++i)
    {
        const zeSmartPointer<zeVisualAttribute> attribute = _lists[static_cast<std::size_t>(slot)].attributes[i];
        attribute->apply(&context);
    }
    _lists[static_cast<std::size_t>(slot)].playing = false;
}

void zeRenderListStore::setLimit(std::int32_t limit)
{
    // The upper bound keeps slot numbers within the handle's low 16 bits.
    _limit = std::clamp(limit, 0, kMaxLists);
}

void zeRenderListStore::release(List& list)
{
    --_inUse;
    list.attributes.clear();
    list.inUse = false;
    // Fifteen bits keep the shifted generation out of the sign bit, since slotOf rejects negative
    // handles and -1 means no list.
    list.generation = (list.generation + 1) & 0x7FFF;
}

void zeRenderListStore::remove(std::int32_t handle)
{
    const std::int32_t slot = slotOf(handle);
    if (slot < 0)
        return;
    release(_lists[static_cast<std::size_t>(slot)]);
    // Removing the list being recorded also ends the recording, or later attributes would land in
    // a free slot.
    if (_recordingSlot == slot)
        _recordingSlot = -1;
}

void zeRenderListStore::clear()
{
    for (List& list : _lists)
        if (list.inUse)
            release(list);
    _recordingSlot = -1;
}

std::int32_t zeRenderListStore::getSize(std::int32_t handle) const
{
    const std::int32_t slot = slotOf(handle);
    return slot >= 0 ? static_cast<std::int32_t>(_lists[static_cast<std::size_t>(slot)].attributes.size()) : -1;
}

zeVisualAttribute* zeRenderListStore::getAttribute(std::int32_t handle, std::int32_t index) const
{
    // For an unknown handle getSize gives -1, which every non-negative index reaches, so slotOf
    // below cannot return -1.
    if (index < 0 || index >= getSize(handle))
        return nullptr;
    return _lists[static_cast<std::size_t>(slotOf(handle))].attributes[static_cast<std::size_t>(index)].get();
}

} // namespace Qel::Gfx
