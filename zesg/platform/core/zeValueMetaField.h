#pragma once

#include <zesg/platform/core/zeMetaField.h>

#include <cstdint>
#include <cstring>

namespace Qel::Core {

/// The scalar types that value fields are made of; files store values as these.
enum zeScalarType : std::int32_t
{
    kZEScalarBool = 0,
    kZEScalarUInt8,
    kZEScalarUInt16,
    kZEScalarInt32,
    kZEScalarUInt32,
    kZEScalarInt64,
    kZEScalarUInt64,
    kZEScalarFloat,
    kZEScalarDouble
};

constexpr std::int32_t zeScalarSize(zeScalarType type)
{
    constexpr std::int32_t sizes[] = {1, 1, 2, 4, 4, 8, 8, 4, 8};
    return sizes[type];
}

/// How a C++ value type is laid out in scalars; the math library adds its vectors and matrices.
template <class T>
struct zeScalarLayout;

#define ZE_SCALAR_LAYOUT(T, scalarType, scalarCount)                                                    \
    template <>                                                                                         \
    struct zeScalarLayout<T>                                                                            \
    {                                                                                                   \
        static constexpr zeScalarType type = scalarType;                                                \
        static constexpr std::int32_t count = scalarCount;                                              \
    };

ZE_SCALAR_LAYOUT(bool, kZEScalarBool, 1)
ZE_SCALAR_LAYOUT(std::uint8_t, kZEScalarUInt8, 1)
ZE_SCALAR_LAYOUT(std::uint16_t, kZEScalarUInt16, 1)
ZE_SCALAR_LAYOUT(std::int32_t, kZEScalarInt32, 1)
ZE_SCALAR_LAYOUT(std::uint32_t, kZEScalarUInt32, 1)
ZE_SCALAR_LAYOUT(std::int64_t, kZEScalarInt64, 1)
ZE_SCALAR_LAYOUT(std::uint64_t, kZEScalarUInt64, 1)
ZE_SCALAR_LAYOUT(float, kZEScalarFloat, 1)
ZE_SCALAR_LAYOUT(double, kZEScalarDouble, 1)

/// A field holding plain numbers: `count` scalars of one type, copied and compared bytewise.
class zeValueMetaField : public zeMetaField
{
    ZE_ABSTRACT_OBJECT(zeValueMetaField, zeMetaField)

public:
    static constexpr std::int32_t kMaxValueSize = 64;

    zeFieldKind getKind() const override { return kZEFieldValue; }
    zeScalarType getScalarType() const { return _scalarType; }
    std::int32_t getScalarCount() const { return _scalarCount; }
    std::int32_t getValueSize() const { return zeScalarSize(_scalarType) * _scalarCount; }

    const void* getDefaultBytes() const { return _default; }
    void setDefaultBytes(const void* value) { std::memcpy(_default, value, static_cast<std::size_t>(getValueSize())); }

    void initializeValue(zeObject* owner, void* slot) const override;
    void copyValue(zeObject* owner, void* destination, const void* source, zeCopyContext& context) const override;
    bool isAlikeValue(const void* a, const void* b, zeCompareContext& context) const override;
    void applyRow(const zeFieldRow& row) override;

protected:
    void setLayout(zeScalarType type, std::int32_t count);

private:
    zeScalarType _scalarType = kZEScalarUInt8;
    std::int32_t _scalarCount = 0;
    alignas(16) unsigned char _default[kMaxValueSize] = {};
};

/// A value field of the C++ type T; Derived is the registered field class.
template <class T, class Derived>
class zeTypedValueMetaField : public zeValueMetaField
{
public:
    using ValueType = T;

    void setDefault(const T& value) { setDefaultBytes(&value); }
    T getDefault() const
    {
        T value;
        std::memcpy(&value, getDefaultBytes(), sizeof(T));
        return value;
    }
    /// The shared descriptor of this field type, used where a field describes array elements.
    static Derived* getMetaField()
    {
        // Created once and kept for the life of the process.
        static Derived* descriptor = Derived::_instantiateFromPool(zeGetMemoryPool(kZEMemoryPoolMetaData));
        return descriptor;
    }

    void userCopyShallow(const zeObject* source) override
    {
        static_cast<Derived&>(*this) = static_cast<const Derived&>(*source);
    }

protected:
    zeTypedValueMetaField()
    {
        static_assert(sizeof(T) == zeScalarSize(zeScalarLayout<T>::type) * zeScalarLayout<T>::count);
        static_assert(sizeof(T) <= kMaxValueSize);
        setLayout(zeScalarLayout<T>::type, zeScalarLayout<T>::count);
    }
};

#define ZE_VALUE_META_FIELD(Name, T)                                                                    \
    class Name : public zeTypedValueMetaField<T, Name>                                                  \
    {                                                                                                   \
        ZE_OBJECT(Name, zeValueMetaField)                                                               \
    };

ZE_VALUE_META_FIELD(zeBoolMetaField, bool)
ZE_VALUE_META_FIELD(zeUnsignedCharMetaField, std::uint8_t)
ZE_VALUE_META_FIELD(zeUnsignedShortMetaField, std::uint16_t)
ZE_VALUE_META_FIELD(zeIntMetaField, std::int32_t)
ZE_VALUE_META_FIELD(zeUnsignedIntMetaField, std::uint32_t)
ZE_VALUE_META_FIELD(zeLongMetaField, std::int64_t)
ZE_VALUE_META_FIELD(zeUnsignedLongMetaField, std::uint64_t)
ZE_VALUE_META_FIELD(zeFloatMetaField, float)
ZE_VALUE_META_FIELD(zeDoubleMetaField, double)

/// A fixed array of `count` elements of type E; the count comes from the member's type.
template <class E, class Derived>
class zeArrayValueMetaField : public zeValueMetaField
{
public:
    std::int32_t getElementCount() const { return getScalarCount(); }
    void setElementCount(std::int32_t count) { setLayout(zeScalarLayout<E>::type, count); }
    /// Sets the default from `getElementCount()` elements.
    void setDefault(const E* values) { setDefaultBytes(values); }

    void userCopyShallow(const zeObject* source) override
    {
        static_cast<Derived&>(*this) = static_cast<const Derived&>(*source);
    }
};

class zeUnsignedCharArrayMetaField : public zeArrayValueMetaField<std::uint8_t, zeUnsignedCharArrayMetaField>
{
    ZE_OBJECT(zeUnsignedCharArrayMetaField, zeValueMetaField)
};

class zeFloatArrayMetaField : public zeArrayValueMetaField<float, zeFloatArrayMetaField>
{
    ZE_OBJECT(zeFloatArrayMetaField, zeValueMetaField)
};

} // namespace Qel::Core
