#pragma once

#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/gfx/zeGfxTypes.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/platform/gfx/zeVertexArray2.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Qel::Gfx {

/// Where one stream of a zeVertexArray2 lies in its buffer object: `stride` bytes per vertex
/// from `offset` on. The blend weight streams 0 to 3 are packed into one block of four floats per
/// vertex, the blend index streams 0 to 3 into one of four bytes per vertex (each block is named
/// by value index 0).
struct zeGLStream
{
    ZE_GFX_COMPONENT component = ZE_GFX_COMPONENT_POSITION;
    std::int32_t index = 0;
    std::size_t offset = 0;
    std::int32_t stride = 0;
};

/// The buffer object of a zeVertexArray2 and where its streams lie in it.
struct zeGLStreams
{
    std::uint32_t buffer = 0;
    std::vector<zeGLStream> streams;

    /// The stream of value `index` of `component`, or null.
    const zeGLStream* find(ZE_GFX_COMPONENT component, std::int32_t index) const;
};

/// Buffer objects holding the vertex and index arrays that were drawn. An array is uploaded the
/// first time it is drawn and again whenever its revision changed (configure, finish or an
/// unlock that wrote; the single-vertex setters do not count as changes). The cache holds a
/// reference on every array it copied, so an address never names another array while cached;
/// sweep() drops the arrays nobody else holds any more. Looking up a cached array allocates
/// nothing. Every call needs the OpenGL context current.
class zeGLBufferCache
{
public:
    zeGLBufferCache() = default;
    zeGLBufferCache(const zeGLBufferCache&) = delete;
    zeGLBufferCache& operator=(const zeGLBufferCache&) = delete;

    /// Binds the array buffer holding `vertices`; returns its name.
    std::uint32_t bindVertices(zeVertexArray& vertices);
    /// Binds the element buffer holding `indices`; returns their largest index (-1: none).
    std::int64_t bindIndices(zeIndexArray& indices);
    /// Binds the array buffer holding the streams of `vertices`, packed one after the other;
    /// returns it and where each stream lies.
    const zeGLStreams& bindStreams(zeVertexArray2& vertices);

    /// Deletes the buffers of arrays only the cache still holds.
    void sweep();
    /// Deletes every buffer.
    void clear();

private:
    struct Entry
    {
        zeSmartPointer<Core::zeObject> owner;
        std::uint32_t name = 0;
        std::uint32_t revision = 0;
        /// Bytes (the vertex count for streams) when uploaded.
        std::int64_t size = -1;
        std::int64_t maxIndex = -1;
        zeGLStreams streams;
    };

    /// The entry of `owner` (a new one holding a buffer name when there was none); `stale` tells
    /// that its contents must be uploaded: it is new, or its revision or size changed.
    Entry& find(Core::zeObject& owner, std::uint32_t revision, std::int64_t size, bool& stale);
    void packStreams(zeVertexArray2& vertices, Entry& entry);
    static bool hasBlendStream(const zeVertexDataList& list, ZE_GFX_COMPONENT component, std::int32_t count);
    void reserveBlendBlock(Entry& entry, ZE_GFX_COMPONENT component, std::int32_t count);
    void packBlendValues(Entry& entry, const zeVertexData& data, std::int32_t count);
    void appendStream(Entry& entry, const zeVertexData& data, std::int32_t count);

    std::unordered_map<const Core::zeObject*, Entry> _entries;
    std::vector<std::uint8_t> _packing;
};

} // namespace Qel::Gfx
