#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gfx/zeVisualAttribute.h>
#include <zesg/platform/gfx/zeVisualContext.h>

#include <cstdint>
#include <vector>

namespace Qel::Gfx {

/// The render lists of a visual context: recorded sequences of attributes (each held with a
/// reference) played back by applying them to the context again. Handles name a slot in their
/// low 16 bits and the slot's generation above, so a deleted handle never names a later list.
/// Once the lists have grown to their size, recording and playing allocate nothing.
class zeRenderListStore
{
public:
    static constexpr std::int32_t kMaxLists = 1 << 16;

    /// A new empty list, or -1 when as many lists as the limit allows exist.
    std::int32_t create();
    /// How many lists may exist at once (kMaxLists until set); lists beyond it stay.
    void setLimit(std::int32_t limit);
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
    /// The number of attributes `handle` recorded, or -1 for an unknown handle.
    std::int32_t getSize(std::int32_t handle) const;
    /// Attribute `index` of `handle`, or null outside the list.
    zeVisualAttribute* getAttribute(std::int32_t handle, std::int32_t index) const;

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
    std::int32_t _inUse = 0;
    std::int32_t _limit = kMaxLists;
};

} // namespace Qel::Gfx
