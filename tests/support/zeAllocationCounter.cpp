#include "tests/support/zeAllocationCounter.h"

#include <cstdlib>
#include <new>

namespace Qel::Test {

std::int64_t zeAllocationCount = 0;
bool zeCountAllocations = true;

} // namespace Qel::Test

namespace {

void* countedMalloc(std::size_t size) noexcept
{
    if (Qel::Test::zeCountAllocations)
        ++Qel::Test::zeAllocationCount;
    return std::malloc(size != 0 ? size : 1);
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
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block) noexcept
{
    std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
