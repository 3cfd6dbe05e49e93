#pragma once

// Maps the C++ type of a reflected member to its meta field class, and builds the field table
// rows of ZE_FIELDS / ZE_DEFINE_FIELDS (see zeReflection.h).
//
//   member type                  meta field                    notes
//   bool, int32_t, float ...     zeBoolMetaField, zeIntMetaField ...
//   uint8_t[N], float[N]         zeUnsignedCharArrayMetaField, zeFloatArrayMetaField
//   an enumeration of ZE_ENUM    zeEnumMetaField               with the enumeration's meta enum
//   zeStringRef                  zeStringMetaField
//   zeSmartPointer<T>            zeObjectRefMetaField          counted, referenced class T
//   T* (T reflective)            zeObjectRefMetaField          not counted
//   void*                        zeRawRefMetaField             never stored
//   zeMemoryRef<E>               zeMemoryRefMetaField          element field of E

#include <zesg/platform/core/zeEnumMetaField.h>
#include <zesg/platform/core/zeMemoryRef.h>
#include <zesg/platform/core/zeMemoryRefMetaField.h>
#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeObjectRefMetaField.h>
#include <zesg/platform/core/zeRawRefMetaField.h>
#include <zesg/platform/core/zeStringMetaField.h>
#include <zesg/platform/core/zeValueMetaField.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace Qel::Core {

template <class T>
struct zeFieldTraits;

template <class T>
using zeMetaFieldOf = typename zeFieldTraits<T>::MetaField;

/// A configured meta field of type T that belongs to no class: the element field of blocks.
template <class T>
zeMetaFieldOf<T>* zeFieldDescriptor()
{
    // Created once and kept for the life of the process.
    static zeMetaFieldOf<T>* descriptor = [] {
        auto* field = zeMetaFieldOf<T>::_instantiateFromPool(zeGetMemoryPool(kZEMemoryPoolMetaData));
        zeFieldTraits<T>::configure(field);
        return field;
    }();
    return descriptor;
}

#define ZE_VALUE_FIELD_TRAITS(T, Field)                                                                 \
    template <>                                                                                         \
    struct zeFieldTraits<T>                                                                             \
    {                                                                                                   \
        using MetaField = Field;                                                                        \
        static void configure(Field*) {}                                                                \
    };

ZE_VALUE_FIELD_TRAITS(bool, zeBoolMetaField)
ZE_VALUE_FIELD_TRAITS(std::uint8_t, zeUnsignedCharMetaField)
ZE_VALUE_FIELD_TRAITS(std::uint16_t, zeUnsignedShortMetaField)
ZE_VALUE_FIELD_TRAITS(std::int32_t, zeIntMetaField)
ZE_VALUE_FIELD_TRAITS(std::uint32_t, zeUnsignedIntMetaField)
ZE_VALUE_FIELD_TRAITS(std::int64_t, zeLongMetaField)
ZE_VALUE_FIELD_TRAITS(std::uint64_t, zeUnsignedLongMetaField)
ZE_VALUE_FIELD_TRAITS(float, zeFloatMetaField)
ZE_VALUE_FIELD_TRAITS(double, zeDoubleMetaField)
ZE_VALUE_FIELD_TRAITS(zeStringRef, zeStringMetaField)
ZE_VALUE_FIELD_TRAITS(void*, zeRawRefMetaField)

/// A fixed array of bytes: one field of N elements.
template <std::size_t N>
struct zeFieldTraits<std::uint8_t[N]>
{
    using MetaField = zeUnsignedCharArrayMetaField;
    static void configure(MetaField* field) { field->setElementCount(static_cast<std::int32_t>(N)); }
};

/// A fixed array of floats: one field of N elements.
template <std::size_t N>
struct zeFieldTraits<float[N]>
{
    using MetaField = zeFloatArrayMetaField;
    static void configure(MetaField* field) { field->setElementCount(static_cast<std::int32_t>(N)); }
};

/// A reflected enumeration, stored as its 32-bit value and named by its meta enumeration.
template <class E>
    requires std::is_enum_v<E>
struct zeFieldTraits<E>
{
    static_assert(sizeof(E) == sizeof(std::int32_t), "reflected enumerations are 32-bit");
    using MetaField = zeEnumMetaField;
    static void configure(MetaField* field)
    {
        field->setMetaEnumGetter([]() { return zeMetaEnumOf(E{}); });
    }
};

/// A counted reference to an object of class T (or derived from it).
template <class T>
struct zeFieldTraits<zeSmartPointer<T>>
{
    using MetaField = zeObjectRefMetaField;
    static void configure(MetaField* field)
    {
        static const zeObjectRefAccess access = {
            [](const void* slot) -> zeObject* { return static_cast<const zeSmartPointer<T>*>(slot)->get(); },
            [](void* slot, zeObject* object) { *static_cast<zeSmartPointer<T>*>(slot) = static_cast<T*>(object); },
            true};
        field->setReferencedClass(&T::getClassTypeLazy, &T::getClassMetaSafe);
        field->setAccess(&access);
    }
};

/// An uncounted reference to an object of class T (or derived from it).
template <class T>
    requires std::is_class_v<T>
struct zeFieldTraits<T*>
{
    using MetaField = zeObjectRefMetaField;
    static void configure(MetaField* field)
    {
        static const zeObjectRefAccess access = {
            [](const void* slot) -> zeObject* { return *static_cast<T* const*>(slot); },
            [](void* slot, zeObject* object) { *static_cast<T**>(slot) = static_cast<T*>(object); },
            false};
        field->setReferencedClass(&T::getClassTypeLazy, &T::getClassMetaSafe);
        field->setAccess(&access);
    }
};

/// An array of elements of type E that carries its count (a memory reference).
template <class E>
struct zeFieldTraits<zeMemoryRef<E>>
{
    using MetaField = zeMemoryRefMetaField;
    static void configure(MetaField* field)
    {
        static const zeMemoryRefAccess access = {
            [](const void* slot) { return static_cast<const zeMemoryRef<E>*>(slot)->count(); },
            [](const void* slot, std::int32_t index) -> void* {
                return static_cast<const zeMemoryRef<E>*>(slot)->data() + index;
            },
            [](void* slot, std::int32_t count, zeMemoryPool* pool) {
                return static_cast<zeMemoryRef<E>*>(slot)->resize(count, pool);
            },
            [](void* slot) { static_cast<zeMemoryRef<E>*>(slot)->clear(); }};
        field->setElementField(zeFieldDescriptor<E>());
        field->setAccess(&access);
    }
};

/// One row of a class's field table: the member and the properties the table gives it.
struct zeFieldRow
{
    const char* name = nullptr;
    zeMetaGetter fieldClass = nullptr;
    void (*configureType)(zeMetaField* field) = nullptr;
    zeFieldLocator locate = nullptr;
    void (*publish)(zeMetaField* field) = nullptr;
    bool persistent = true;
    bool construct = false;
    std::uint8_t shallowCopyCode = kZEFieldCopyDefault;
    std::uint8_t deepCopyCode = kZEFieldCopyDefault;
    std::uint8_t linkCode = 0;
    zeFieldChangeCallback onChange = nullptr;
    bool hasDefault = false;
    const char* defaultText = nullptr;
    alignas(16) unsigned char defaultValue[zeValueMetaField::kMaxValueSize] = {};
};

/// Builds a zeFieldRow for a member of type T: `zeField<...>("_count").def(4).notPersistent()`.
template <class T>
class zeFieldBuilder
{
public:
    explicit zeFieldBuilder(const zeFieldRow& row) : _row(row) {}

    /// The value a new instance starts with.
    zeFieldBuilder& def(const T& value)
        requires(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>)
    {
        static_assert(sizeof(T) <= sizeof(_row.defaultValue));
        std::memcpy(_row.defaultValue, &value, sizeof(T));
        _row.hasDefault = true;
        return *this;
    }
    /// The default text of a string field.
    zeFieldBuilder& def(const char* text)
        requires std::is_same_v<T, zeStringRef>
    {
        _row.defaultText = text;
        _row.hasDefault = true;
        return *this;
    }
    /// Run-time state: not written to or read from files.
    zeFieldBuilder& notPersistent()
    {
        _row.persistent = false;
        return *this;
    }
    /// The referenced object is created together with its owner.
    zeFieldBuilder& construct()
    {
        _row.construct = true;
        return *this;
    }
    zeFieldBuilder& copyCodes(std::uint8_t shallow, std::uint8_t deep)
    {
        _row.shallowCopyCode = shallow;
        _row.deepCopyCode = deep;
        return *this;
    }
    zeFieldBuilder& linkCode(std::uint8_t code)
    {
        _row.linkCode = code;
        return *this;
    }
    /// Called when the field is changed through reflection.
    zeFieldBuilder& onChange(zeFieldChangeCallback callback)
    {
        _row.onChange = callback;
        return *this;
    }

    operator zeFieldRow() const { return _row; }

private:
    zeFieldRow _row;
};

template <class M>
struct zeMemberPointer;

/// The class and the type of the member a pointer to member names.
template <class C, class T>
struct zeMemberPointer<T C::*>
{
    using Class = C;
    using Type = T;
};

/// The table row of the member `Member`, whose meta field is published in the static `Static`.
template <auto Member, auto Static>
zeFieldBuilder<typename zeMemberPointer<decltype(Member)>::Type> zeField(const char* name)
{
    using Class = typename zeMemberPointer<decltype(Member)>::Class;
    using Type = typename zeMemberPointer<decltype(Member)>::Type;
    using Field = zeMetaFieldOf<Type>;
    zeFieldRow row;
    row.name = name;
    row.fieldClass = &Field::getClassMetaSafe;
    row.configureType = [](zeMetaField* field) { zeFieldTraits<Type>::configure(static_cast<Field*>(field)); };
    row.locate = [](zeObject* owner) -> void* { return &(static_cast<Class*>(owner)->*Member); };
    row.publish = [](zeMetaField* field) { *Static = static_cast<Field*>(field); };
    return zeFieldBuilder<Type>(row);
}

/// Appends the fields of a table to a class being registered.
void zeAppendFields(zeMetaObject* meta, const zeFieldRow* table, std::int32_t count);

} // namespace Qel::Core
