#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeReflection.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Qel::Core {

class zeMetaField;

using zeClassRegistrationCallback = void (*)(zeMetaObject* meta);

/// The description of one class: its name, parent, fields and instances.
///
/// A meta object may exist before its class is registered (`getClassTypeLazy`, so that fields of
/// other classes can name it); registration fills that same object. Registering a class, in
/// order: registers the parent, then the classes of the dependency list; takes the parent's
/// fields; runs the class's field initialiser, then its user hook; marks the class registered,
/// gives it the next dense class index and calls every class-registration callback.
class zeMetaObject
{
public:
    const char* getName() const { return _name; }
    zeMetaObject* getParent() const { return _parent; }
    bool isAbstract() const { return _isAbstract; }
    bool isRegistered() const { return _state == State::Registered; }
    /// Dense over all registered classes, in registration order (parents before children).
    std::int32_t getClassIndex() const { return _classIndex; }
    std::size_t getInstanceSize() const { return _instanceSize; }

    /// A new instance from `pool` (null: the default pool) with its fields at their defaults;
    /// the caller owns its one reference. An abstract class creates its concrete substitute, or
    /// nothing when it names none.
    zeObject* createInstance(zeMemoryPool* pool = nullptr);
    /// The same for an instance whose fields are about to be filled from a file or a copy.
    zeObject* createInstanceToFill(zeMemoryPool* pool = nullptr);
    /// The same, leaving the fields that `filled` marks (by field index) as the class's
    /// constructor made them: the caller sets them itself, so objects made with their owner are
    /// not made only to be replaced.
    zeObject* createInstanceToFill(zeMemoryPool* pool, const std::vector<bool>& filled);
    zeSmartPointer<zeObject> createInstanceRef(zeMemoryPool* pool = nullptr);
    /// Live instances of this class, and of its subclasses too when `includeDerived` is true.
    std::int64_t getInstanceCount(bool includeDerived) const;

    /// True for this class and its subclasses.
    bool isOfType(const zeMetaObject* meta) const;
    std::int32_t getDerivedTypeCount() const { return static_cast<std::int32_t>(_derived.size()); }
    zeMetaObject* getDerivedType(std::int32_t index) const;
    /// The registered class named `name`, or null.
    static zeMetaObject* findType(const char* name);
    static std::int32_t getRegisteredClassCount();
    static zeMetaObject* getRegisteredClass(std::int32_t classIndex);

    /// Names the class that is created whenever this (abstract) class would be instantiated.
    void setConcreteClass(zeMetaGetter concreteSafeMeta) { _concreteClass = concreteSafeMeta; }
    zeMetaObject* getConcreteClass() const { return _concreteClass != nullptr ? _concreteClass() : nullptr; }

    std::int32_t getFieldCount() const { return static_cast<std::int32_t>(_fields.size()); }
    zeMetaField* getIndexedMetaField(std::int32_t index) const;
    zeMetaField* getMetaField(const char* name) const;
    std::int32_t getMetaFieldIndex(const char* name) const;
    /// Replaces the field at `index` (for a class of its own: subclasses registered later inherit
    /// the replacement). Fails when the new field has another name or kind.
    zeResult validateAndSetMetaField(std::int32_t index, zeMetaField* field);
    /// Appends a field that exists only at run time; the field must have its name and location
    /// bound (`zeMetaField::bind`). Fails when a field of that name exists.
    zeResult appendRunTimeFieldAndValidate(zeMetaField* field);

    /// Called when the class is unregistered, to release class-wide resources.
    void registerClassDestructor(zeClassFunction destructor) { _classDestructors.push_back(destructor); }
    /// `callback` is called for every class registered from now on, and at once for every class
    /// registered before, in registration order.
    static void registerClassRegistrationCallback(zeClassRegistrationCallback callback);
    static void unregisterClassRegistrationCallback(zeClassRegistrationCallback callback);

    /// The node-handle slot: negative until a traversal library assigns the class a handle.
    std::int32_t nodeHandle = -1;
    /// The attribute-class slot: negative until the attribute library gives the class its dense
    /// attribute index.
    std::int32_t attributeIndex = -1;

    // Used by registration.
    static zeMetaObject* createLazy();
    zeMetaObject* registerClass(const struct zeClassRecord& record);
    void appendField(zeMetaField* field);
    /// Runs the class destructors of every registered class, newest first, and marks all classes
    /// unregistered; a later use registers them again.
    static void unregisterAll();

private:
    enum class State : std::uint8_t
    {
        Unregistered,
        Registering,
        Registered
    };

    zeMetaObject() = default;
    zeObject* instantiate(zeMemoryPool* pool, bool toFill, const std::vector<bool>* filled = nullptr);
    void initializeFields(zeObject* object, const std::vector<bool>* filled = nullptr) const;
    void complete();
    void unregister();

    friend class zeObject;

    const char* _name = "";
    zeMetaObject* _parent = nullptr;
    bool _isAbstract = false;
    State _state = State::Unregistered;
    std::int32_t _classIndex = -1;
    std::size_t _instanceSize = 0;
    zeCreateFunction _create = nullptr;
    zeMetaGetter _concreteClass = nullptr;
    // Objects are made and released on any thread (files read in the background).
    std::atomic<std::int64_t> _liveInstances{0};
    std::vector<zeSmartPointer<zeMetaField>> _fields;
    std::vector<zeMetaObject*> _derived;
    std::vector<zeClassFunction> _classDestructors;
};

/// The arguments of the full zeArkRegister.
struct zeClassRecord
{
    bool isAbstract;
    zeRegisterFunction parentRegister;
    const char* className;
    std::size_t instanceSize;
    zeCreateFunction create;
    zeClassFunction fieldInitialize;
    zeClassFunction userHook;
    const zeArkRegisterFunction* dependencies;
};

/// Runs the class destructors and marks every class unregistered (see zeMetaObject::unregisterAll).
void zeArkUnregisterAll();

} // namespace Qel::Core
