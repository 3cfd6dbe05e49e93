#pragma once

/* The registration pattern every reflective class follows.

   A class declares itself with one macro in its body and lists its reflected fields in one table:

       class zeGroup : public zeNode
       {
           ZE_OBJECT(zeGroup, zeNode)

       public:
           void appendChild(zeNode* child);

       #define zeGroup_FIELDS(FIELD) \
           FIELD(zeSmartPointer<zeNodeList>, childList, .construct().copyCodes(2, 0))
           ZE_FIELDS(zeGroup)
       };

   Each table row is (member type, name without its leading underscore, properties). ZE_FIELDS
   declares the member `_childList`, the static `k_childList` (its meta field) and the field
   initialiser. The source file holds `ZE_DEFINE_OBJECT(zeGroup, zeNodeList)` (the class, then the
   classes its fields refer to) and, for a class with fields, `ZE_DEFINE_FIELDS(zeGroup)`. A class
   may also declare `static void arkRegisterUser();`, which registration calls once after the
   fields exist. Everything else (instantiation, casts, copy, comparison, files) follows from the
   table; zeFields.h lists the member types a table can hold. */

#include <zesg/platform/core/zePreprocessor.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace Qel {
template <class T>
class zeSmartPointer;
}

namespace Qel::Core {

class zeObject;
class zeMetaObject;
class zeMetaEnum;
class zeMemoryPool;

/// A class's `arkRegisterInternal`: registers the class (once) and returns its meta object.
using zeRegisterFunction = zeMetaObject* (*)();
/// A class's `arkRegister`, as listed in dependency lists.
using zeArkRegisterFunction = void (*)();
using zeMetaGetter = zeMetaObject* (*)();
/// Constructs an instance in memory the object system allocated.
using zeCreateFunction = zeObject* (*)(void* memory);
using zeClassFunction = void (*)();

/// Registers a class through its `arkRegisterInternal` unless it is registered already.
zeMetaObject* zeArkRegister(zeRegisterFunction registerInternal);

/// The full registration of one class; see zeMetaObject for the order of the steps.
zeMetaObject* zeArkRegister(bool isAbstract, zeMetaObject** metaSlot, zeRegisterFunction parentRegister,
                            zeMetaGetter parentMeta, zeMetaGetter safeMeta, const char* className,
                            std::size_t instanceSize, zeCreateFunction create,
                            zeClassFunction fieldInitialize, zeClassFunction userHook,
                            const zeArkRegisterFunction* dependencies);

/// Creates the empty meta object of a class that is not registered yet and stores it in `slot`.
zeMetaObject* zeCreateLazyMetaObject(zeMetaObject** slot);
bool zeIsRegistered(const zeMetaObject* meta);
zeObject* zeCreateInstance(zeMetaObject* meta, zeMemoryPool* pool);
bool zeIsOfType(const zeObject* object, const zeMetaObject* meta);
/// Reports a use of a deprecated creation entry point.
void zeInstantiateRefDeprecated(const char* className);

/// Called by every class's registration; libraries add an overload for their own classes.
inline void zeOnClassRegistration(const void*) {}

/// Assigned to a smart pointer, creates a new instance from the default pool.
template <class T>
class zeTypeWrapper
{
public:
    template <class U>
        requires std::is_convertible_v<T*, U*>
    operator zeSmartPointer<U>() const
    {
        zeSmartPointer<U> pointer;
        pointer.adopt(T::_instantiate());
        return pointer;
    }
};

/// Assigned to a smart pointer, creates a new instance from the pool it holds.
template <class T>
class zeTypeWrapperWithMemoryPool
{
public:
    explicit zeTypeWrapperWithMemoryPool(zeMemoryPool* pool) : _pool(pool) {}

    template <class U>
        requires std::is_convertible_v<T*, U*>
    operator zeSmartPointer<U>() const
    {
        zeSmartPointer<U> pointer;
        pointer.adopt(T::_instantiateFromPool(_pool));
        return pointer;
    }

private:
    zeMemoryPool* _pool;
};

template <class Self>
zeRegisterFunction zeParentRegisterOf()
{
    using Parent = typename Self::zeParentClass;
    if constexpr (std::is_void_v<Parent>)
        return nullptr;
    else
        return &Parent::arkRegisterInternal;
}

template <class Self>
zeMetaGetter zeParentMetaOf()
{
    using Parent = typename Self::zeParentClass;
    if constexpr (std::is_void_v<Parent>)
        return nullptr;
    else
        return &Parent::getClassMeta;
}

// A class's own field initialiser and user hook: inherited ones belong to the parent.
template <class Self>
zeClassFunction zeFieldInitializerOf()
{
    using Parent = typename Self::zeParentClass;
    if constexpr (!requires { &Self::arkRegisterInitialize; })
        return nullptr;
    else if constexpr (std::is_void_v<Parent> || !requires { &Parent::arkRegisterInitialize; })
        return &Self::arkRegisterInitialize;
    else
        return &Self::arkRegisterInitialize == &Parent::arkRegisterInitialize ? nullptr
                                                                              : &Self::arkRegisterInitialize;
}

template <class Self>
zeClassFunction zeUserHookOf()
{
    using Parent = typename Self::zeParentClass;
    if constexpr (!requires { &Self::arkRegisterUser; })
        return nullptr;
    else if constexpr (std::is_void_v<Parent> || !requires { &Parent::arkRegisterUser; })
        return &Self::arkRegisterUser;
    else
        return &Self::arkRegisterUser == &Parent::arkRegisterUser ? nullptr : &Self::arkRegisterUser;
}

template <class Self, class T = Self>
zeObject* zeConstructInPlace(void* memory)
{
    if constexpr (Self::zeIsAbstractClass)
        return nullptr;
    else
        return new (memory) T();
}

/// Lets `ZE_ENUM` collect enumerator values from `name = value` lists.
struct zeEnumValue
{
    std::int32_t value;
    constexpr zeEnumValue(std::int32_t v) : value(v) {}
    constexpr zeEnumValue operator=(std::int32_t) { return *this; }
};

/// The cached meta enumeration of an enumeration declared with ZE_ENUM.
zeMetaEnum* zeLazyMetaEnum(zeMetaEnum*& cache, const char* name, const char* const* entries,
                           const std::int32_t* values, std::int32_t count);

} // namespace Qel::Core

// ---- declaring a class --------------------------------------------------------------------------

#define ZE_OBJECT_STATICS(Self)                                                                         \
public:                                                                                                 \
    using zeSelf = Self;                                                                                \
    static ::Qel::Core::zeMetaObject* _Meta;                                                            \
    static ::Qel::Core::zeMetaObject* getClassTypeLazy();                                               \
    static ::Qel::Core::zeMetaObject* getClassMeta() { return _Meta; }                                  \
    static ::Qel::Core::zeMetaObject* getClassType() { return _Meta; }                                  \
    static ::Qel::Core::zeMetaObject* getClassMetaSafe();                                               \
    static ::Qel::Core::zeMetaObject* getClassTypeSafe() { return getClassMetaSafe(); }                 \
    static void arkRegister();                                                                          \
    static ::Qel::Core::zeMetaObject* arkRegisterInternal();                                            \
    static ::Qel::Core::zeObject* retrieveVTablePointer(void* memory);                                  \
    static Self* _instantiate();                                                                        \
    static Self* _instantiateFromPool(::Qel::Core::zeMemoryPool* pool);                                 \
    static Self* _instantiate(::Qel::Core::zeMemoryPool* pool);                                         \
    static ::Qel::Core::zeTypeWrapperWithMemoryPool<Self> _instantiateRefFromPool(                      \
        ::Qel::Core::zeMemoryPool* pool);                                                               \
    static ::Qel::Core::zeTypeWrapperWithMemoryPool<Self> _instantiateRef(::Qel::Core::zeMemoryPool* pool); \
    static ::Qel::Core::zeTypeWrapper<Self> _instantiateRef() { return {}; }                            \
    static Self* dynamicCast(::Qel::Core::zeObject* object);                                            \
    static const Self* dynamicCast(const ::Qel::Core::zeObject* object);                                \
                                                                                                        \
private:                                                                                                \
    template <class, class>                                                                             \
    friend ::Qel::Core::zeObject* ::Qel::Core::zeConstructInPlace(void*);

#define ZE_OBJECT_WITH(Self, Parent, isAbstract)                                                        \
    ZE_OBJECT_STATICS(Self)                                                                             \
public:                                                                                                 \
    using zeParentClass = Parent;                                                                       \
    static constexpr bool zeIsAbstractClass = isAbstract;                                               \
    ::Qel::Core::zeMetaObject* getMeta() const override { return _Meta; }                               \
                                                                                                        \
private:

/// Declares a class that can be instantiated.
#define ZE_OBJECT(Self, Parent) ZE_OBJECT_WITH(Self, Parent, false)
/// Declares a class that is never instantiated itself (it may name a concrete substitute).
#define ZE_ABSTRACT_OBJECT(Self, Parent) ZE_OBJECT_WITH(Self, Parent, true)

// ---- declaring the reflected fields -------------------------------------------------------------

#define ZE_DECLARE_FIELD_MEMBER(TYPE, NAME, ...) std::type_identity_t<TYPE> _##NAME{};
#define ZE_DECLARE_FIELD_STATIC(TYPE, NAME, ...) static inline ::Qel::Core::zeMetaFieldOf<TYPE>* k_##NAME = nullptr;

/// Declares the fields listed in the table macro `Self##_FIELDS`, their `k_` statics and the
/// field initialiser. The members are public: reflection reaches them anyway, and handlers read
/// them directly.
#define ZE_FIELDS(Self)                                                                                 \
public:                                                                                                 \
    Self##_FIELDS(ZE_DECLARE_FIELD_MEMBER) Self##_FIELDS(ZE_DECLARE_FIELD_STATIC) static void           \
    arkRegisterInitialize();

// ---- enumerations -------------------------------------------------------------------------------

#define ZE_ENUM_ENTRY_NAME(entry) #entry,
#define ZE_ENUM_ENTRY_VALUE(entry) ((::Qel::Core::zeEnumValue)entry).value,

#define ZE_ENUM_GETTER_BODY(Name, ...)                                                                  \
    {                                                                                                   \
        static const char* const entries[] = {ZE_FOR_EACH(ZE_ENUM_ENTRY_NAME, __VA_ARGS__)};            \
        static const std::int32_t values[] = {ZE_FOR_EACH(ZE_ENUM_ENTRY_VALUE, __VA_ARGS__)};           \
        return ::Qel::Core::zeLazyMetaEnum(Name##_Meta, #Name, entries, values,                         \
                                           static_cast<std::int32_t>(sizeof(values) / sizeof(values[0]))); \
    }

/// Declares an enumeration inside a class, with its cached meta enumeration `Name_Meta` and its
/// getter `getNameMetaEnum()`; entries are written as in a C++ enumeration (`kA = 1, kB`).
#define ZE_ENUM(Name, ...)                                                                              \
    enum Name : std::int32_t{__VA_ARGS__};                                                              \
    static inline ::Qel::Core::zeMetaEnum* Name##_Meta = nullptr;                                       \
    static ::Qel::Core::zeMetaEnum* get##Name##MetaEnum() ZE_ENUM_GETTER_BODY(Name, __VA_ARGS__)        \
    friend ::Qel::Core::zeMetaEnum* zeMetaEnumOf(Name) { return get##Name##MetaEnum(); }

/// The same for an enumeration at namespace level.
#define ZE_NAMESPACE_ENUM(Name, ...)                                                                    \
    enum Name : std::int32_t{__VA_ARGS__};                                                              \
    inline ::Qel::Core::zeMetaEnum* Name##_Meta = nullptr;                                              \
    inline ::Qel::Core::zeMetaEnum* get##Name##MetaEnum() ZE_ENUM_GETTER_BODY(Name, __VA_ARGS__)        \
    inline ::Qel::Core::zeMetaEnum* zeMetaEnumOf(Name) { return get##Name##MetaEnum(); }

// ---- defining a class (in its source file) ------------------------------------------------------

#define ZE_DEPENDENCY(Class) &Class::arkRegister,

/// Defines the registration members of `Self`; the further arguments are the classes that its
/// fields refer to, registered before it.
#define ZE_DEFINE_OBJECT(Self, ...)                                                                     \
    ::Qel::Core::zeMetaObject* Self::_Meta = nullptr;                                                   \
    ::Qel::Core::zeMetaObject* Self::getClassTypeLazy()                                                 \
    {                                                                                                   \
        return _Meta != nullptr ? _Meta : ::Qel::Core::zeCreateLazyMetaObject(&_Meta);                  \
    }                                                                                                   \
    ::Qel::Core::zeMetaObject* Self::getClassMetaSafe()                                                 \
    {                                                                                                   \
        return ::Qel::Core::zeIsRegistered(_Meta) ? _Meta : arkRegisterInternal();                      \
    }                                                                                                   \
    void Self::arkRegister() { ::Qel::Core::zeArkRegister(&Self::arkRegisterInternal); }                \
    ::Qel::Core::zeMetaObject* Self::arkRegisterInternal()                                              \
    {                                                                                                   \
        zeOnClassRegistration(static_cast<const Self*>(nullptr));                                       \
        static const ::Qel::Core::zeArkRegisterFunction dependencies[] = {                              \
            ZE_FOR_EACH(ZE_DEPENDENCY, __VA_ARGS__) nullptr};                                           \
        return ::Qel::Core::zeArkRegister(                                                              \
            Self::zeIsAbstractClass, &_Meta, ::Qel::Core::zeParentRegisterOf<Self>(),                   \
            ::Qel::Core::zeParentMetaOf<Self>(), &Self::getClassMetaSafe, #Self, sizeof(Self),          \
            &Self::retrieveVTablePointer, ::Qel::Core::zeFieldInitializerOf<Self>(),                    \
            ::Qel::Core::zeUserHookOf<Self>(), dependencies);                                           \
    }                                                                                                   \
    ::Qel::Core::zeObject* Self::retrieveVTablePointer(void* memory)                                    \
    {                                                                                                   \
        return ::Qel::Core::zeConstructInPlace<Self>(memory);                                           \
    }                                                                                                   \
    Self* Self::_instantiate() { return _instantiateFromPool(nullptr); }                                \
    Self* Self::_instantiateFromPool(::Qel::Core::zeMemoryPool* pool)                                   \
    {                                                                                                   \
        return static_cast<Self*>(::Qel::Core::zeCreateInstance(getClassMetaSafe(), pool));             \
    }                                                                                                   \
    Self* Self::_instantiate(::Qel::Core::zeMemoryPool* pool)                                           \
    {                                                                                                   \
        ::Qel::Core::zeInstantiateRefDeprecated(#Self);                                                 \
        return _instantiateFromPool(pool);                                                              \
    }                                                                                                   \
    ::Qel::Core::zeTypeWrapperWithMemoryPool<Self> Self::_instantiateRefFromPool(                       \
        ::Qel::Core::zeMemoryPool* pool)                                                                \
    {                                                                                                   \
        return ::Qel::Core::zeTypeWrapperWithMemoryPool<Self>(pool);                                    \
    }                                                                                                   \
    ::Qel::Core::zeTypeWrapperWithMemoryPool<Self> Self::_instantiateRef(::Qel::Core::zeMemoryPool* pool) \
    {                                                                                                   \
        ::Qel::Core::zeInstantiateRefDeprecated(#Self);                                                 \
        return ::Qel::Core::zeTypeWrapperWithMemoryPool<Self>(pool);                                    \
    }                                                                                                   \
    Self* Self::dynamicCast(::Qel::Core::zeObject* object)                                              \
    {                                                                                                   \
        return ::Qel::Core::zeIsOfType(object, getClassMetaSafe()) ? static_cast<Self*>(object) : nullptr; \
    }                                                                                                   \
    const Self* Self::dynamicCast(const ::Qel::Core::zeObject* object)                                  \
    {                                                                                                   \
        return ::Qel::Core::zeIsOfType(object, getClassMetaSafe()) ? static_cast<const Self*>(object)   \
                                                                   : nullptr;                           \
    }

#define ZE_FIELD_ROW(TYPE, NAME, ...)                                                                  \
    ::Qel::Core::zeField<&zeSelf::_##NAME, &zeSelf::k_##NAME>("_" #NAME) __VA_ARGS__,

/// Defines the field initialiser from the table `Self##_FIELDS`.
#define ZE_DEFINE_FIELDS(Self)                                                                          \
    void Self::arkRegisterInitialize()                                                                  \
    {                                                                                                   \
        static const ::Qel::Core::zeFieldRow table[] = {Self##_FIELDS(ZE_FIELD_ROW)};                 \
        ::Qel::Core::zeAppendFields(_Meta, table, static_cast<std::int32_t>(sizeof(table) / sizeof(table[0]))); \
    }
