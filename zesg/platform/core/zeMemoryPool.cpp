/*
 * Hands out blocks with a 16-byte header in front that records the owning pool and the requested
 * size. Callers see only the address after the header; the static functions step back over it,
 * which is how zeMemory::zeFree finds the right pool. They therefore accept only pointers that a
 * pool handed out.
 */
#include <zesg/platform/core/zeMemoryPool.h>

#include <cstring>
#include <new>

namespace Qel::Core {

namespace {

struct alignas(16) BlockHeader
{
    zeMemoryPool* pool;
    std::size_t size;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader* headerOf(const void* block)
{
    return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(block) - 1);
}

} // namespace

zeMemoryPool::zeMemoryPool(const char* name) : _name(name) {}

void* zeMemoryPool::malloc(std::size_t size)
{
    auto* header = static_cast<BlockHeader*>(::operator new(sizeof(BlockHeader) + size, std::nothrow));
    if (header == nullptr)
        return nullptr;
    header->pool = this;
    header->size = size;
    _liveCount.fetch_add(1, std::memory_order_relaxed);
    _totalCount.fetch_add(1, std::memory_order_relaxed);
    _liveBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    // Asking for 24 bytes takes 40 from operator new and returns the address 16 bytes in.
    return header + 1;
}

void* zeMemoryPool::calloc(std::size_t size)
{
    void* block = malloc(size);
    if (block != nullptr)
        std::memset(block, 0, size);
    return block;
}

void* zeMemoryPool::realloc(void* block, std::size_t size)
{
    if (block == nullptr)
        return malloc(size);
    std::size_t oldSize = getBlockSize(block);
    void* grown = malloc(size);
    if (grown == nullptr)
        return nullptr;
    // Copies the smaller of the two sizes: shrinking 100 bytes to 40 copies 40, and growing 40 to
    // 100 also copies 40, leaving the other 60 unset.
    std::memcpy(grown, block, oldSize < size ? oldSize : size);
    zeMemory::zeFree(block);
    return grown;
}

void zeMemoryPool::free(void* block)
{
    if (block == nullptr)
        return;
    BlockHeader* header = headerOf(block);
    // The counts come off this pool, so the block must be one of its own; the total count is never
    // lowered.
    _liveCount.fetch_sub(1, std::memory_order_relaxed);
    _liveBytes.fetch_sub(static_cast<std::int64_t>(header->size), std::memory_order_relaxed);
    ::operator delete(header);
}

zeMemoryPool* zeMemoryPool::getPoolOf(const void* block)
{
    return headerOf(block)->pool;
}

std::size_t zeMemoryPool::getBlockSize(const void* block)
{
    return headerOf(block)->size;
}

zeMemoryPool* zeGetMemoryPool(std::int32_t id)
{
    // The order must follow zeMemoryPoolId, since the id is the index: 4 gives "string".
    static zeMemoryPool pools[kZEMemoryPoolCount] = {
        zeMemoryPool("default"),   zeMemoryPool("meta data"), zeMemoryPool("static"),
        zeMemoryPool("attribute"), zeMemoryPool("string"),    zeMemoryPool("temporary"),
    };
    if (id < 0 || id >= kZEMemoryPoolCount)
        return nullptr;
    return &pools[id];
}

void zeMemory::zeFree(void* block)
{
    if (block != nullptr)
        zeMemoryPool::getPoolOf(block)->free(block);
}

} // namespace Qel::Core
