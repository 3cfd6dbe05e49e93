#pragma once

// Insertion and removal in the middle of a zeMemoryRef, shared by the lists, the maps and the
// text object.

#include <zesg/platform/core/zeMemoryRef.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace Qel::Core {

/// Opens room for `count` elements at `index` (0 to ref.count()), moving the later elements up.
/// The opened elements are valid but unspecified (null for references) until the caller assigns
/// them. The block grows geometrically, so appends are amortised and a block with room to spare
/// allocates nothing. False, changing nothing, when out of memory or beyond the int32 range.
template <class T>
bool zeMemoryRefOpenGap(zeMemoryRef<T>& ref, std::int32_t index, std::int32_t count, zeMemoryPool* pool)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int32_t old = ref.count();
    if (count > kMax - old)
        return false;
    const std::int32_t needed = old + count;
    if (needed > ref.capacity())
    {
        const std::int32_t doubled = ref.capacity() > kMax / 2 ? kMax : ref.capacity() * 2;
        if (!ref.reserve(std::max({needed, doubled, 4}), pool))
            return false;
    }
    if (!ref.resize(needed, pool))
        return false;
    std::move_backward(ref.data() + index, ref.data() + old, ref.data() + needed);
    return true;
}

/// Removes `count` elements from `index` (the range must lie inside the block), moving the later
/// elements down; the capacity is kept. Removed elements are destroyed last to first, each after
/// the block has stopped counting it, so an object released on the way sees a consistent block.
template <class T>
void zeMemoryRefErase(zeMemoryRef<T>& ref, std::int32_t index, std::int32_t count)
{
    std::move(ref.data() + index + count, ref.end(), ref.data() + index);
    const std::int32_t kept = ref.count() - count;
    if constexpr (std::is_trivially_destructible_v<T>)
    {
        ref.setCountUnchecked(kept);
    }
    else
    {
        while (ref.count() > kept)
        {
            const std::int32_t last = ref.count() - 1;
            T removed = std::move(ref[last]);
            ref[last].~T();
            ref.setCountUnchecked(last);
        }
    }
}

} // namespace Qel::Core
