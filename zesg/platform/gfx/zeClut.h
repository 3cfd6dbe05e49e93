#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

#include <cstdint>

namespace Qel::Gfx {

/// A colour lookup table: the colours (0xAARRGGBB) that the indices of a palette image name.
class zeClut : public Core::zeObject
{
    ZE_OBJECT(zeClut, Core::zeObject)

public:
    std::int32_t getCount() const { return _entries.count(); }
    /// Resizes the table, new entries opaque black; false for a negative count or no memory.
    bool setCount(std::int32_t count);
    /// The colour at `index`, or 0 (transparent black) outside the table.
    std::uint32_t getEntry(std::int32_t index) const;
    /// False outside the table.
    bool setEntry(std::int32_t index, std::uint32_t argb);

#define zeClut_FIELDS(FIELD) FIELD(Core::zeMemoryRef<std::uint32_t>, entries)
    ZE_FIELDS(zeClut)
};

} // namespace Qel::Gfx
