/*
 * Keeps recorded lists of visual attributes in reusable slots and replays them on a context. A
 * handle joins a slot number with the slot's generation, and releasing a slot changes the
 * generation, so old handles stop matching. At most one list records at a time, between begin and
 * end.
 */
#include "platform/gfx/gl/zeGLRenderLists.h"

namespace Qel::Gfx {

std::int32_t zeGLRenderLists::slotOf(std::int32_t handle) const
{
    // The low 16 bits are the slot and the rest the generation: 0x00030002 means slot 2,
    // generation 3.
    const std::int32_t slot = handle & 0xFFFF;
    if (handle < 0 || slot >= static_cast<std::int32_t>(_lists.size()))
        return -1;
    const List& list = _lists[static_cast<std::size_t>(slot)];
    return list.inUse && list.generation == handle >> 16 ? slot : -1;
}

std::int32_t zeGLRenderLists::create()
{
    for (std::size_t slot = 0; slot < _lists.size(); ++slot)
    {
        if (_lists[slot].inUse)
            continue;
        _lists[slot].inUse = true;
        return handleOf(static_cast<std::int32_t>(slot));
    }
    if (static_cast<std::int32_t>(_lists.size()) >= kMaxLists)
        return -1;
    _lists.emplace_back().inUse = true;
    return handleOf(static_cast<std::int32_t>(_lists.size()) - 1);
}

bool zeGLRenderLists::begin(std::int32_t handle)
{
    const std::int32_t slot = slotOf(handle);
    if (slot < 0 || isRecording())
        return false;
    // Recording again replaces the earlier content; the handle stays valid.
    _lists[static_cast<std::size_t>(slot)].attributes.clear();
    _recordingSlot = slot;
    return true;
}

bool zeGLRenderLists::end()
{
    if (!isRecording())
        return false;
    _recordingSlot = -1;
    return true;
}

void zeGLRenderLists::record(zeVisualAttribute* attribute)
{
    if (isRecording() && attribute != nullptr)
        _lists[static_cast<std::size_t>(_recordingSlot)].attributes.emplace_back(attribute);
}

void zeGLRenderLists::play(std::int32_t handle, zeVisualContext& context)
{
    const std::int32_t slot = slotOf(handle);
    // The playing flag stops a list that reaches itself through its own attributes from recursing
    // without end.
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

void zeGLRenderLists::release(List& list)
{
    list.attributes.clear();
    list.inUse = false;
    // The mask keeps the generation to 15 bits, so handles stay non-negative; after 32767 it
    // returns to 0.
    list.generation = (list.generation + 1) & 0x7FFF;
}

void zeGLRenderLists::remove(std::int32_t handle)
{
    const std::int32_t slot = slotOf(handle);
    if (slot < 0)
        return;
    release(_lists[static_cast<std::size_t>(slot)]);
    // Without this, record would go on adding to a released slot.
    if (_recordingSlot == slot)
        _recordingSlot = -1;
}

void zeGLRenderLists::clear()
{
    for (List& list : _lists)
        if (list.inUse)
            release(list);
    _recordingSlot = -1;
}

} // namespace Qel::Gfx
