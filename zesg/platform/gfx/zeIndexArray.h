#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/gfx/zeComponentEditInfo.h>
#include <zesg/platform/gfx/zeGfxTypes.h>

#include <cstdint>

namespace Qel::Gfx {

/// Vertex indices of 16 or 32 bits (ZE_GFX_INDEX_16 or ZE_GFX_INDEX_32), kept in the array's
/// memory pool. getIndex and setIndex check the position (and setIndex that the value fits the
/// width); the revision counts changes as for zeVertexArray.
///
/// An array read from a scene file is made consistent in postFileRead: an unknown width empties
/// it, and a count its bytes do not hold is cut down to what they hold. The index values are not
/// checked here: whoever draws them checks them against its vertices (zeGeometryAttr does).
class zeIndexArray : public Core::zeObject
{
    ZE_OBJECT(zeIndexArray, Core::zeObject)

public:
    /// Gives the array `indexCount` zero indices of `width`. False, leaving the array as it
    /// was, for a negative count, an unknown width, too many bytes or no memory.
    bool configure(std::int32_t indexCount, std::uint32_t usageFlags, ZE_GFX_INDEX_WIDTH width);

    /// Changes the count keeping width, usage and the indices that remain (new ones are 0);
    /// false for a negative count, too many bytes or no memory.
    bool setIndexCount(std::int32_t indexCount);
    std::int32_t getIndexCount() const { return _indexCount; }
    ZE_GFX_INDEX_WIDTH getWidth() const { return _width; }
    /// 2 or 4 bytes.
    std::int32_t getIndexSize() const { return _width == ZE_GFX_INDEX_32 ? 4 : 2; }
    /// ZE_GFX_USAGE bits.
    std::uint32_t getUsageFlags() const { return _usageFlags; }
    void setUsageFlags(std::uint32_t flags) { _usageFlags = flags; }
    std::uint32_t getRevision() const { return _revision; }

    /// The index at `position`, or 0 outside the array.
    std::uint32_t getIndex(std::int32_t position) const;
    /// False outside the array or when `value` does not fit a 16-bit array.
    bool setIndex(std::int32_t position, std::uint32_t value);
    /// The indices as an array of their width, or null when the array has the other width.
    std::uint16_t* getData16();
    std::uint32_t* getData32();
    /// The largest index, or -1 for an empty array.
    std::int64_t findMaxIndex() const;

    /// Locks the indices (component ZE_GFX_COMPONENT_INDEX); false for any other component.
    bool lock(zeComponentEditInfo& info);
    /// Ends a lock; `unchanged` tells that nothing was written.
    void unlock(const zeComponentEditInfo& info, bool unchanged);
    /// Tells the array that it was filled in bulk.
    void finish() { ++_revision; }

    /// Makes the stored count agree with the stored bytes; false when it had to change something.
    bool validate();
    void postFileRead() override;

#define zeIndexArray_FIELDS(FIELD)                                                                      \
    FIELD(std::int32_t, indexCount)                                                                     \
    FIELD(ZE_GFX_INDEX_WIDTH, width, .def(ZE_GFX_INDEX_16))                                             \
    FIELD(std::uint32_t, usageFlags)                                                                    \
    FIELD(Core::zeMemoryRef<std::uint8_t>, data)
    ZE_FIELDS(zeIndexArray)

private:
    std::uint32_t _revision = 0;
};

} // namespace Qel::Gfx
