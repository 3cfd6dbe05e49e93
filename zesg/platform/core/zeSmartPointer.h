#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Qel {

namespace Core {
class zeObject;
void zeObjectAddReference(zeObject* object);
void zeObjectReleaseReference(zeObject* object);
} // namespace Core

/// Holds one counted reference to an object of the object system.
///
/// The pointer is kept as a `zeObject*` so that every counted reference has the same layout; the
/// object system reads and writes reflected reference fields through that one layout. T may be
/// incomplete wherever the pointer is only declared, copied or destroyed.
template <class T>
class zeSmartPointer
{
public:
    zeSmartPointer() = default;
    zeSmartPointer(std::nullptr_t) {}
    /// Takes a new reference on `object`.
    zeSmartPointer(T* object) : _object(toObject(object)) { Core::zeObjectAddReference(_object); }
    zeSmartPointer(const zeSmartPointer& other) : _object(other._object) { Core::zeObjectAddReference(_object); }
    zeSmartPointer(zeSmartPointer&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    zeSmartPointer(const zeSmartPointer<U>& other) : zeSmartPointer(other.get())
    {
    }
    ~zeSmartPointer() { Core::zeObjectReleaseReference(_object); }

    zeSmartPointer& operator=(const zeSmartPointer& other)
    {
        reset(other._object);
        return *this;
    }
    zeSmartPointer& operator=(zeSmartPointer&& other) noexcept
    {
        std::swap(_object, other._object);
        return *this;
    }
    zeSmartPointer& operator=(T* object)
    {
        reset(toObject(object));
        return *this;
    }
    zeSmartPointer& operator=(std::nullptr_t)
    {
        reset(nullptr);
        return *this;
    }

    T* get() const { return static_cast<T*>(_object); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return _object != nullptr; }
    operator T*() const { return get(); }

    /// Adopts the caller's reference on `object` (no new reference is taken).
    void adopt(T* object)
    {
        Core::zeObjectReleaseReference(std::exchange(_object, toObject(object)));
    }
    /// Gives up the reference without releasing it; the caller now owns it.
    T* detach() { return static_cast<T*>(std::exchange(_object, nullptr)); }

private:
    static Core::zeObject* toObject(T* object) { return object; }

    void reset(Core::zeObject* object)
    {
        Core::zeObjectAddReference(object);
        Core::zeObjectReleaseReference(std::exchange(_object, object));
    }

    Core::zeObject* _object = nullptr;
};

/// Takes a reference on `object` and releases the slot's former object.
template <class T, class U>
void zeSmartPointerAssign(zeSmartPointer<T>& slot, U* object)
{
    slot = static_cast<T*>(object);
}

/// Adopts the caller's reference on `object` and releases the slot's former object.
template <class T, class U>
void zeSmartPointerAssignNoRef(zeSmartPointer<T>& slot, U* object)
{
    slot.adopt(static_cast<T*>(object));
}

} // namespace Qel
