#pragma once

#include <zesg/platform/core/zeDataList.h>
#include <zesg/platform/core/zeTObjectList.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Qel::Core {

class zeMetaObject;

/// Types a data list to elements of the trivially copyable type T. The typed count is the number
/// of whole T in the stored bytes, so typed access never reads past the storage, whatever a file
/// stored; reading a file or resetting the fields puts the element size back to sizeof(T).
template <class T>
class zeTDataList : public zeDataList
{
    static_assert(std::is_trivially_copyable_v<T>, "data lists hold plain values");

public:
    std::int32_t getCount() const { return static_cast<std::int32_t>(static_cast<std::size_t>(_data.count()) / sizeof(T)); }
    T* getArray() const { return reinterpret_cast<T*>(_data.data()); }
    /// The element at `index`, which must be below getCount().
    T& get(std::int32_t index) const { return getArray()[index]; }

    // Values are copied before the list changes, so an element of the list itself may be passed.
    std::int32_t append(const T& value)
    {
        const T copy = value;
        // Within the capacity of a list of whole T elements the value is simply stored.
        const std::int32_t bytes = _data.count();
        if (_elementSize == kSize && bytes % kSize == 0 && bytes <= _data.capacity() - kSize)
        {
            _data.setCountUnchecked(bytes + kSize);
            std::memcpy(_data.data() + bytes, &copy, sizeof(T));
            return bytes / kSize;
        }
        return zeDataList::append(&copy);
    }
    zeResult insert(std::int32_t index, const T& value)
    {
        const T copy = value;
        return zeDataList::insert(index, &copy);
    }
    zeResult set(std::int32_t index, const T& value)
    {
        if (index < 0 || index >= getCount())
            return kFailure;
        get(index) = value;
        return kSuccess;
    }
    /// The index of the first element equal (==) to `value`, or -1.
    std::int32_t find(const T& value) const
    {
        for (std::int32_t i = 0; i < getCount(); ++i)
            if (get(i) == value)
                return i;
        return -1;
    }
    std::int32_t sortedFind(const T& value, zeDataOrderFunction order) const { return zeDataList::sortedFind(&value, order); }
    std::int32_t sortedAdd(const T& value, zeDataOrderFunction order)
    {
        const T copy = value;
        return zeDataList::sortedAdd(&copy, order);
    }
    zeResult setCount(std::int32_t count)
    {
        // Shortening a list of whole T elements only drops bytes: no call, no check of the room.
        const std::int32_t bytes = _data.count();
        if (_elementSize == kSize && count >= 0 && count <= bytes / kSize)
        {
            _data.setCountUnchecked(count * kSize);
            return kSuccess;
        }
        return resizeAndSetCount(count, sizeof(T));
    }

    void userInstantiate(bool fromFileOrCopy) override
    {
        zeDataList::userInstantiate(fromFileOrCopy);
        _elementSize = sizeof(T);
    }
    void userResetFields(bool fromFile) override
    {
        zeDataList::userResetFields(fromFile);
        _elementSize = sizeof(T);
    }
    void postFileRead() override
    {
        _elementSize = sizeof(T);
        zeDataList::postFileRead();
    }

protected:
    static constexpr std::int32_t kSize = static_cast<std::int32_t>(sizeof(T));
};

class zeIntList : public zeTDataList<std::int32_t>
{
    ZE_OBJECT(zeIntList, zeDataList)
};

/// A counted list of int lists (one vertex index list per morph target, for example).
class zeIntListList : public zeTObjectList<zeIntList, zeObjectList>
{
    ZE_OBJECT(zeIntListList, zeObjectList)
};

class zeUnsignedIntList : public zeTDataList<std::uint32_t>
{
    ZE_OBJECT(zeUnsignedIntList, zeDataList)
};

class zeUnsignedShortList : public zeTDataList<std::uint16_t>
{
    ZE_OBJECT(zeUnsignedShortList, zeDataList)
};

class zeUnsignedCharList : public zeTDataList<std::uint8_t>
{
    ZE_OBJECT(zeUnsignedCharList, zeDataList)
};

class zeFloatList : public zeTDataList<float>
{
    ZE_OBJECT(zeFloatList, zeDataList)
};

class zeLongList : public zeTDataList<std::int64_t>
{
    ZE_OBJECT(zeLongList, zeDataList)
};

class zeDoubleList : public zeTDataList<double>
{
    ZE_OBJECT(zeDoubleList, zeDataList)
};

/// Meta objects, which live only at run time: the list is never stored in files.
class zeMetaObjectList : public zeTDataList<zeMetaObject*>
{
    ZE_OBJECT(zeMetaObjectList, zeDataList)

public:
    static void arkRegisterUser();
};

/// Plain run-time pointers: the list is never stored in files.
class zePointerList : public zeTDataList<void*>
{
    ZE_OBJECT(zePointerList, zeDataList)

public:
    static void arkRegisterUser();
};

/// A counted list of pointer lists (run-time only, like its elements).
class zePointerListList : public zeTObjectList<zePointerList, zeObjectList>
{
    ZE_OBJECT(zePointerListList, zeObjectList)
};

} // namespace Qel::Core
