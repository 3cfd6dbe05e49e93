#pragma once

#include <zesg/platform/core/zeMemoryPool.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Qel::Core {

/// A growable block of elements kept in a memory pool: the storage of memory-reference fields and
/// of the object lists. Elements may be any type; trivially copyable ones move with memcpy.
///
/// The first few elements (kInlineCapacity, as many as fit in 16 bytes) live inside the reference
/// itself, so a short list (one parent, one child, two attributes) is one block with its owner;
/// only a longer one takes a block of the pool.
template <class T>
class zeMemoryRef
{
    static constexpr std::size_t kInlineBytes = 16;

public:
    static constexpr std::int32_t kInlineCapacity = static_cast<std::int32_t>(kInlineBytes / sizeof(T));

    zeMemoryRef() : _data(_inline.data()), _capacity(kInlineCapacity) {}
    zeMemoryRef(const zeMemoryRef&) = delete;
    zeMemoryRef& operator=(const zeMemoryRef&) = delete;
    ~zeMemoryRef() { clear(); }

    T* data() const { return _data; }
    std::int32_t count() const { return _count; }
    std::int32_t capacity() const { return _capacity; }
    T& operator[](std::int32_t index) const { return _data[index]; }
    T* begin() const { return _data; }
    T* end() const { return _data + _count; }

    /// Makes room for `capacity` elements without changing the count; false when out of memory.
    bool reserve(std::int32_t capacity, zeMemoryPool* pool)
    {
        if (capacity <= _capacity)
            return true;
        auto* grown = static_cast<T*>(pool->malloc(sizeof(T) * static_cast<std::size_t>(capacity)));
        if (grown == nullptr)
            return false;
        relocate(grown);
        freeBlock();
        _data = grown;
        _capacity = capacity;
        return true;
    }

    /// Sets the count, value-initialising new elements and destroying removed ones.
    bool resize(std::int32_t count, zeMemoryPool* pool)
    {
        if (count < 0 || !reserve(count, pool))
            return false;
        for (std::int32_t i = _count; i < count; ++i)
            new (_data + i) T();
        for (std::int32_t i = count; i < _count; ++i)
            _data[i].~T();
        _count = count;
        return true;
    }

    /// Makes room for one more element, growing geometrically.
    bool grow(zeMemoryPool* pool)
    {
        return _count < _capacity || reserve(_capacity < 4 ? 4 : _capacity * 2, pool);
    }

    /// Destroys the elements and frees the block; the inline room stays.
    void clear()
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (std::int32_t i = 0; i < _count; ++i)
                _data[i].~T();
        freeBlock();
        _data = _inline.data();
        _count = 0;
        _capacity = kInlineCapacity;
    }

    /// The element count after insertion and removal by the owning list, which has constructed or
    /// destroyed the elements itself.
    void setCountUnchecked(std::int32_t count) { _count = count; }

private:
    /// The inline room: bytes for kInlineCapacity elements, or nothing.
    struct Inline
    {
        alignas(T) unsigned char bytes[kInlineBytes];
        T* data() { return reinterpret_cast<T*>(bytes); }
    };
    struct NoInline
    {
        T* data() { return nullptr; }
    };

    void freeBlock()
    {
        if (_data != _inline.data())
            zeMemory::zeFree(_data);
    }

    void relocate(T* target)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (_count > 0)
                std::memcpy(static_cast<void*>(target), _data, sizeof(T) * static_cast<std::size_t>(_count));
        }
        else
        {
            for (std::int32_t i = 0; i < _count; ++i)
            {
                new (target + i) T(std::move(_data[i]));
                _data[i].~T();
            }
        }
    }

    // The inline room comes first: the pointer is set from it.
    [[no_unique_address]] std::conditional_t<(kInlineCapacity > 0), Inline, NoInline> _inline{};
    T* _data;
    std::int32_t _count = 0;
    std::int32_t _capacity;
};

} // namespace Qel::Core
