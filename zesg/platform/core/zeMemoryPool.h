#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qel::Core {

enum zeMemoryPoolId : std::int32_t
{
    kZEMemoryPoolDefault = 0,
    kZEMemoryPoolMetaData,   ///< meta objects, meta fields, meta enumerations
    kZEMemoryPoolStatic,     ///< class-wide objects that live until the library is unloaded
    kZEMemoryPoolAttribute,  ///< render attributes
    kZEMemoryPoolString,     ///< interned and shared text
    kZEMemoryPoolTemporary,  ///< short-lived work memory
    kZEMemoryPoolCount
};

/// A named heap that counts what lives in it.
///
/// Every block carries a small header naming its pool and size, so any block can be freed or
/// resized without knowing where it came from (`zeMemory::zeFree`). Blocks are 16-byte aligned.
/// Blocks come from the global operator new, so allocation hooks installed by an application or a
/// test see every allocation of the object system. Any thread may allocate and free: the counts
/// are atomic (relaxed: they count, they order nothing), and no frame allocates.
class zeMemoryPool
{
public:
    explicit zeMemoryPool(const char* name);
    zeMemoryPool(const zeMemoryPool&) = delete;
    zeMemoryPool& operator=(const zeMemoryPool&) = delete;

    const char* getName() const { return _name; }

    /// Allocates `size` bytes (zero bytes gives a valid, unique block); null only when out of memory.
    void* malloc(std::size_t size);
    /// Allocates `size` zeroed bytes.
    void* calloc(std::size_t size);
    /// Resizes a block of this pool, keeping its contents; a null block allocates. On failure the
    /// old block is left as it was and null is returned.
    void* realloc(void* block, std::size_t size);
    /// Frees a block of this pool; null is ignored.
    void free(void* block);

    std::int64_t getLiveAllocationCount() const { return _liveCount.load(std::memory_order_relaxed); }
    std::int64_t getLiveByteCount() const { return _liveBytes.load(std::memory_order_relaxed); }
    std::int64_t getTotalAllocationCount() const { return _totalCount.load(std::memory_order_relaxed); }

    /// The pool a block was allocated from.
    static zeMemoryPool* getPoolOf(const void* block);
    /// The usable size of a block.
    static std::size_t getBlockSize(const void* block);

private:
    const char* _name;
    std::atomic<std::int64_t> _liveCount{0};
    std::atomic<std::int64_t> _liveBytes{0};
    std::atomic<std::int64_t> _totalCount{0};
};

/// The process-wide pool with the given id (null for an unknown id).
zeMemoryPool* zeGetMemoryPool(std::int32_t id);

namespace zeMemory {
/// Frees a block of any pool; null is ignored.
void zeFree(void* block);
} // namespace zeMemory

} // namespace Qel::Core
