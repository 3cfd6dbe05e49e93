#pragma once

#include <zesg/platform/core/zeTDataList.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Qel::Utils {

/// A stack of plain values of type T over a typed data list: element 0 is the bottom, the last
/// element the top, and the list operations still apply (count, indexed access, removeAll).
///
/// The storage grows geometrically and never shrinks, so once a stack has been as deep as it will
/// get, pushes and pops allocate nothing. Push, pop and top are inline and call nothing virtual.
/// A stack class names zeDataList as its registered parent:
///
///     class zeLongStack : public zeTDataStack<std::int64_t>
///     {
///         ZE_OBJECT(zeLongStack, Core::zeDataList)
///     };
template <class T>
class zeTDataStack : public Core::zeTDataList<T>
{
public:
    /// Pushes a copy of `value`, which may be an element of this stack; false when out of memory.
    bool push(const T& value)
    {
        const T copy = value;
        T* slot = pushSlot();
        if (slot == nullptr)
            return false;
        *slot = copy;
        return true;
    }
    /// Removes the top element; false when the stack is empty.
    bool pop()
    {
        const std::int32_t bytes = this->_data.count();
        if (bytes < kSize)
            return false;
        this->_data.setCountUnchecked(bytes - kSize);
        return true;
    }
    /// The top element, or null when the stack is empty; valid until the next push.
    T* top() const
    {
        const std::int32_t count = this->getCount();
        return count > 0 ? this->getArray() + (count - 1) : nullptr;
    }
    bool isEmpty() const { return this->getCount() == 0; }

protected:
    using Core::zeTDataList<T>::kSize;

    /// Adds an element of unspecified value on top and returns it, or null when out of memory.
    T* pushSlot()
    {
        const std::int32_t bytes = this->_data.count();
        if (bytes > this->_data.capacity() - kSize && !grow())
            return nullptr;
        this->_data.setCountUnchecked(bytes + kSize);
        return reinterpret_cast<T*>(this->_data.data() + bytes);
    }

private:
    bool grow()
    {
        const std::int32_t capacity = this->_data.capacity();
        if (capacity > std::numeric_limits<std::int32_t>::max() / 2)
            return false;
        return this->_data.reserve(std::max(2 * capacity, 4 * kSize), this->getMemoryPool());
    }
};

/// A stack of 64-bit times (nanoseconds).
class zeLongStack : public zeTDataStack<std::int64_t>
{
    ZE_OBJECT(zeLongStack, Core::zeDataList)
};

} // namespace Qel::Utils
