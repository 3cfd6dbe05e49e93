/*
 * Replaces the global operator new and delete to count allocations, live blocks and live bytes.
 * The operators end in countedMalloc and countedFree, which call malloc and free and so never
 * re-enter operator new. zeCountAllocations gates only the allocation count: the live totals are
 * always kept, so a block made while it is off can be deleted while it is on without upsetting
 * them.
 */
#include "tests/support/zeAllocationCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace Qel::Test {

std::int64_t zeAllocationCount = 0;
bool zeCountAllocations = true;
std::int64_t zeLiveBlockCount = 0;
std::int64_t zeLiveByteCount = 0;

} // namespace Qel::Test

namespace {

void* countedMalloc(std::size_t size) noexcept
{
    if (Qel::Test::zeCountAllocations)
        ++Qel::Test::zeAllocationCount;
    // malloc(0) may return null, which operator new would take for a failure, so at least one byte
    // is requested.
    void* block = std::malloc(size != 0 ? size : 1);
    if (block != nullptr)
    {
        ++Qel::Test::zeLiveBlockCount;
        Qel::Test::zeLiveByteCount += static_cast<std::int64_t>(malloc_usable_size(block));
    }
    return block;
}

void countedFree(void* block) noexcept
{
    if (block == nullptr)
        return;
    --Qel::Test::zeLiveBlockCount;
    // Must come before free, after which the block can no longer be asked its size.
    Qel::Test::zeLiveByteCount -= static_cast<std::int64_t>(malloc_usable_size(block));
    std::free(block);
}

} // namespace

// Kept out of line: the compiler must not pair an inlined free with a new expression.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (void* block = countedMalloc(size))
        return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedMalloc(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size)
{
    return operator new(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* block) noexcept
{
    countedFree(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept
{
    countedFree(block);
}
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept
{
    countedFree(block);
}
[[gnu::noinline]] void operator delete[](void* block) noexcept
{
    countedFree(block);
}
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept
{
    countedFree(block);
}
[[gnu::noinline]] void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    countedFree(block);
}
