#pragma once

#include "platform/core/zeSmartPointer.h"
#include "platform/gfx/zeVisualAttribute.h"
#include "platform/gfx/zeVisualContext.h"

#include <cstdint>
#include <vector>

namespace Qel::Gfx {

/// The render lists of a visual context: recorded sequences of attributes (each held with a
/// reference) played back by applying them to the context again. Handles name a slot in their
/// low 16 bits and the slot's generation above, so a deleted handle never names a later list.
/// Once the lists have grown to their size, recording and playing allocate nothing.
class zeGLRenderLists
{
public:
    static constexpr std::int32_t kMaxLists = 1 << 16;

    /// A new empty list, or -1 when every slot is in use.
    std::int32_t create();
    /// Starts recording into `handle`, emptying it; false for an unknown handle or while
    /// recording.
    bool begin(std::int32_t handle);
    /// False when no recording was in progress.
    bool end();
    bool isRecording() const { return _recordingSlot >= 0; }
    void record(zeVisualAttribute* attribute);
    /// Applies what `handle` recorded to `context`, in order; unknown handles, the list being
    /// recorded and a list already playing play nothing.
    void play(std::int32_t handle, zeVisualContext& context);
    /// Frees a list; unknown handles are ignored.
    void remove(std::int32_t handle);
    /// Frees every list (their handles stay dead).
    void clear();

private:
    struct List
    {
        std::vector<zeSmartPointer<zeVisualAttribute>> attributes;
        std::int32_t generation = 0;
        bool inUse = false;
        bool playing = false;
    };

    std::int32_t slotOf(std::int32_t handle) const;
    std::int32_t handleOf(std::int32_t slot) const
    {
        return _lists[static_cast<std::size_t>(slot)].generation << 16 | slot;
    }
    void release(List& list);

    std::vector<List> _lists;
    std::int32_t _recordingSlot = -1;
};

} // namespace Qel::Gfx
