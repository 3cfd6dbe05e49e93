#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

#include <cstdint>

namespace Qel::Gfx {

/// One 32-bit length per primitive of a strip or fan geometry: the number of vertices (or
/// indices) of each strip. The count is the number of stored lengths, so it always agrees with
/// them.
class zePrimLengthArray : public Core::zeObject
{
    ZE_OBJECT(zePrimLengthArray, Core::zeObject)

public:
    /// Gives the array `count` zero lengths; false for a negative count or no memory.
    bool configure(std::int32_t count);
    std::int32_t getCount() const { return _lengths.count(); }
    /// The length at `primitive`, or 0 outside the array.
    std::uint32_t getLength(std::int32_t primitive) const;
    /// False outside the array.
    bool setLength(std::int32_t primitive, std::uint32_t length);
    /// The sum of the first `count` lengths (all of them when `count` exceeds the array).
    std::uint64_t getTotalLength(std::int32_t count) const;
    std::uint32_t* getData() { return _lengths.data(); }

#define zePrimLengthArray_FIELDS(FIELD) FIELD(Core::zeMemoryRef<std::uint32_t>, lengths)
    ZE_FIELDS(zePrimLengthArray)
};

} // namespace Qel::Gfx
