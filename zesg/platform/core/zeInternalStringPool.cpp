/*
 * Keeps one null-terminated copy of each distinct text, found through a hash set of views that
 * point into the copies themselves. Equal texts get the same pointer from the same pool, so
 * interned names can be compared by address. One lock guards lookup, insertion and counting.
 */
#include <zesg/platform/core/zeInternalStringPool.h>

#include <zesg/platform/core/zeMemoryPool.h>

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace Qel::Core {

struct zeInternalStringPool::Table
{
    mutable std::mutex lock;
    std::unordered_set<std::string_view> strings;
};

zeInternalStringPool::zeInternalStringPool() : _table(std::make_unique<Table>()) {}

zeInternalStringPool::~zeInternalStringPool()
{
    for (std::string_view text : _table->strings)
        zeMemory::zeFree(const_cast<char*>(text.data()));
}

zeInternalStringPool* zeInternalStringPool::getDefault()
{
    // Never destroyed: interned names must outlive every static object that holds one.
    static zeInternalStringPool* pool = new zeInternalStringPool();
    return pool;
}

const char* zeInternalStringPool::setString(const char* text)
{
    return text != nullptr ? setString(text, std::strlen(text)) : nullptr;
}

const char* zeInternalStringPool::setString(const char* text, std::size_t length)
{
    // Held from the lookup to the insertion, so two threads interning the same new text cannot
    // both store a copy.
    const std::lock_guard<std::mutex> hold(_table->lock);
    auto found = _table->strings.find(std::string_view(text, length));
    if (found != _table->strings.end())
        return found->data();
    auto* copy = static_cast<char*>(zeGetMemoryPool(kZEMemoryPoolString)->malloc(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    // The key must view the pooled copy, not the caller's buffer, which may be gone by the next
    // lookup.
    _table->strings.insert(std::string_view(copy, length));
    return copy;
}

std::size_t zeInternalStringPool::getStringCount() const
{
    const std::lock_guard<std::mutex> hold(_table->lock);
    return _table->strings.size();
}

} // namespace Qel::Core
