/*
 * Copies vertex and index arrays into OpenGL buffer objects and binds them for drawing. Each bind
 * call goes through zeGLBufferCache::find(), which looks the array up by address and says whether
 * its copy is stale; only then is data uploaded. Vertex streams take one more step: packStreams()
 * lays them out one after the other in _packing, with blend values interleaved per vertex, and
 * records their offsets in the entry. Since find() stores the new revision and size at once, a
 * caller told that the copy is stale must upload, or the next lookup takes the old contents for
 * current.
 */
#include <zesg/platform/gl/zeGLBufferCache.h>

#include <zesg/platform/core/zeDataList.h>
#include <zesg/platform/gl/zeGLApi.h>
#include <zesg/platform/gfx/zeVertexData.h>

#include <cstring>

namespace Qel::Gfx {

namespace {

// Blend weights and indices are packed per vertex so that one attribute reads them all.
constexpr std::int32_t kPackedValues = 4;

GLenum usageOf(std::uint32_t usageFlags)
{
    return (usageFlags & ZE_GFX_USAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
}

bool isBlendComponent(ZE_GFX_COMPONENT component)
{
    return component == ZE_GFX_COMPONENT_BLEND_WEIGHT || component == ZE_GFX_COMPONENT_BLEND_INDEX;
}

/// The streams a draw can read: of a component with vertex data and holding every vertex.
bool isUsable(const zeVertexData* data, std::int32_t vertexCount)
{
    // A stream with fewer vertices than the array is left out whole, since copying it would read
    // past its end.
    return data != nullptr && data->isConsistent() && data->getVertexCount() >= vertexCount &&
           zeVertexData::getElementSize(data->getComponent()) > 0;
}

} // namespace

const zeGLStream* zeGLStreams::find(ZE_GFX_COMPONENT component, std::int32_t index) const
{
    for (const zeGLStream& stream : streams)
        if (stream.component == component && stream.index == index)
            return &stream;
    return nullptr;
}

zeGLBufferCache::Entry& zeGLBufferCache::find(Core::zeObject& owner, std::uint32_t revision, std::int64_t size,
                                               bool& stale)
{
    auto [position, added] = _entries.try_emplace(&owner);
    Entry& entry = position->second;
    if (added)
    {
        entry.owner = &owner;
        glGenBuffers(1, &entry.name);
    }
    // The size too: a copy of another size must never be drawn from.
    stale = added || entry.revision != revision || entry.size != size;
    entry.revision = revision;
    entry.size = size;
    return entry;
}

std::uint32_t zeGLBufferCache::bindVertices(zeVertexArray& vertices)
{
    const std::int64_t size = static_cast<std::int64_t>(vertices.getVertexCount()) * vertices.getVertexSize();
    bool stale = false;
    const Entry& entry = find(vertices, vertices.getRevision(), size, stale);
    glBindBuffer(GL_ARRAY_BUFFER, entry.name);
    if (stale)
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), vertices.getData(),
                     usageOf(vertices.getUsageFlags()));
    return entry.name;
}

std::int64_t zeGLBufferCache::bindIndices(zeIndexArray& indices)
{
    const std::int64_t size = static_cast<std::int64_t>(indices.getIndexCount()) * indices.getIndexSize();
    bool stale = false;
    Entry& entry = find(indices, indices.getRevision(), size, stale);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.name);
    if (stale)
    {
        const void* data = indices.getWidth() == ZE_GFX_INDEX_32 ? static_cast<const void*>(indices.getData32())
                                                                  : static_cast<const void*>(indices.getData16());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, usageOf(indices.getUsageFlags()));
        // The scan for the largest index runs only with an upload; later binds return the stored
        // value.
        entry.maxIndex = indices.findMaxIndex();
    }
    return entry.maxIndex;
}

// The returned reference points into the cache entry: sweep() or clear() may destroy it, and
// binding the same array again may rewrite it.
const zeGLStreams& zeGLBufferCache::bindStreams(zeVertexArray2& vertices)
{
    bool stale = false;
    // The vertex count serves as the size here, because the packed byte size is known only after
    // packStreams().
    Entry& entry = find(vertices, vertices.getRevision(), vertices.getVertexCount(), stale);
    glBindBuffer(GL_ARRAY_BUFFER, entry.name);
    entry.streams.buffer = entry.name;
    if (stale)
    {
        packStreams(vertices, entry);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_packing.size()), _packing.data(),
                     usageOf(vertices.getUsageFlags()));
    }
    return entry.streams;
}

void zeGLBufferCache::packStreams(zeVertexArray2& vertices, Entry& entry)
{
    const std::int32_t count = vertices.getVertexCount();
    const zeVertexDataList* list = vertices.getVertexDataList();
    entry.streams.streams.clear();
    _packing.clear();
    // Blend blocks are reserved before any stream is copied, because their values come from
    // separate streams that may stand anywhere in the list. With 100 vertices and both kinds
    // present, the weights take bytes 0 to 1599 and the indices 1600 to 1999; the other streams
    // follow.
    for (ZE_GFX_COMPONENT component : {ZE_GFX_COMPONENT_BLEND_WEIGHT, ZE_GFX_COMPONENT_BLEND_INDEX})
        if (hasBlendStream(*list, component, count))
            reserveBlendBlock(entry, component, count);
    for (std::int32_t i = 0; i < list->getCount(); ++i)
    {
        const zeVertexData* data = list->get(i);
        if (!isUsable(data, count))
            continue;
        if (isBlendComponent(data->getComponent()))
            packBlendValues(entry, *data, count);
        else
            appendStream(entry, *data, count);
    }
}

bool zeGLBufferCache::hasBlendStream(const zeVertexDataList& list, ZE_GFX_COMPONENT component, std::int32_t count)
{
    for (std::int32_t i = 0; i < list.getCount(); ++i)
    {
        const zeVertexData* data = list.get(i);
        if (isUsable(data, count) && data->getComponent() == component && data->getIndex() < kPackedValues)
            return true;
    }
    return false;
}

void zeGLBufferCache::reserveBlendBlock(Entry& entry, ZE_GFX_COMPONENT component, std::int32_t count)
{
    const std::int32_t stride = kPackedValues * zeVertexData::getElementSize(component);
    entry.streams.streams.push_back({component, 0, _packing.size(), stride});
    // The zero fill stands for values no stream supplies: with only weight 0 present, weights 1 to
    // 3 read as 0.
    _packing.resize(_packing.size() + static_cast<std::size_t>(count) * static_cast<std::size_t>(stride), 0);
}

void zeGLBufferCache::packBlendValues(Entry& entry, const zeVertexData& data, std::int32_t count)
{
    if (data.getIndex() >= kPackedValues)
        return;
    // Not null here: a usable stream with an index below four is just what made packStreams()
    // reserve this block.
    const zeGLStream* block = entry.streams.find(data.getComponent(), 0);
    const auto size = static_cast<std::size_t>(zeVertexData::getElementSize(data.getComponent()));
    const auto* source = static_cast<const std::uint8_t*>(data.getData()->getData());
    // The value's place in the first vertex. Weight 2 starts 8 bytes in, so for vertex 5 it lands
    // 5 * 16 + 8 = 88 bytes from the start of the block.
    std::uint8_t* target = _packing.data() + block->offset + static_cast<std::size_t>(data.getIndex()) * size;
    for (std::int32_t v = 0; v < count; ++v)
        std::memcpy(target + static_cast<std::size_t>(v) * static_cast<std::size_t>(block->stride),
                    source + static_cast<std::size_t>(v) * size, size);
}

void zeGLBufferCache::appendStream(Entry& entry, const zeVertexData& data, std::int32_t count)
{
    const std::int32_t size = zeVertexData::getElementSize(data.getComponent());
    const auto* source = static_cast<const std::uint8_t*>(data.getData()->getData());
    // The offset is the packing size before the copy is appended. Offsets are stored instead of
    // pointers because growing _packing may move its memory.
    entry.streams.streams.push_back({data.getComponent(), data.getIndex(), _packing.size(), size});
    _packing.insert(_packing.end(), source, source + static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
}

void zeGLBufferCache::sweep()
{
    for (auto position = _entries.begin(); position != _entries.end();)
    {
        // The cache's own reference is part of the count, so 1 means nobody else holds the array.
        // Erasing the entry below drops that last reference; the buffer goes first because its
        // name is lost with the entry.
        if (position->second.owner->getRefCount() > 1)
        {
            ++position;
            continue;
        }
        glDeleteBuffers(1, &position->second.name);
        position = _entries.erase(position);
    }
}

void zeGLBufferCache::clear()
{
    // The references on the arrays go with the entries, so an array drawn afterwards is uploaded
    // anew.
    for (auto& [owner, entry] : _entries)
        glDeleteBuffers(1, &entry.name);
    _entries.clear();
}

} // namespace Qel::Gfx
