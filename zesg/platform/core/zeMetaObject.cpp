/*
 * Keeps the run-time descriptions of classes and makes instances from them. The zeArkRegister
 * overloads pack their arguments into a zeClassRecord; registerClass() fills the meta object from
 * it, and complete() enters that object in the process-wide ClassRegistry, from which lookups by
 * name or index are answered. Creation goes through instantiate(), which needs the size, create
 * function and field list that registration stored, so a class must be registered before it can
 * produce objects. unregisterAll() takes the registry down again but keeps the meta objects, so
 * pointers to them stay usable.
 */
#include <zesg/platform/core/zeMetaObject.h>

#include <zesg/platform/core/zeInternalStringPool.h>
#include <zesg/platform/core/zeMetaField.h>
#include <zesg/platform/core/zeReportWarning.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

namespace Qel::Core {

namespace {

/// Every registered class in registration order, by name, and the registration callbacks.
struct ClassRegistry
{
    std::vector<zeMetaObject*> classes;
    std::unordered_map<std::string_view, zeMetaObject*> byName;
    std::vector<zeClassRegistrationCallback> callbacks;
};

ClassRegistry& registry()
{
    // Never destroyed: meta objects are reached from static pointers until the process ends.
    static ClassRegistry* classes = new ClassRegistry();
    return *classes;
}

} // namespace

zeMetaObject* zeMetaObject::createLazy()
{
    void* memory = zeGetMemoryPool(kZEMemoryPoolMetaData)->malloc(sizeof(zeMetaObject));
    return new (memory) zeMetaObject();
}

zeMetaObject* zeMetaObject::registerClass(const zeClassRecord& record)
{
    // This also returns while the state is Registering: a dependency that leads back here gets the
    // unfinished meta object instead of starting an endless recursion.
    if (_state != State::Unregistered)
        return this;
    _state = State::Registering;
    _parent = record.parentRegister != nullptr ? zeArkRegister(record.parentRegister) : nullptr;
    for (const zeArkRegisterFunction* dependency = record.dependencies;
         dependency != nullptr && *dependency != nullptr; ++dependency)
        (*dependency)();
    _name = zeInternalStringPool::getDefault()->setString(record.className);
    _isAbstract = record.isAbstract;
    _instanceSize = record.instanceSize;
    _create = record.isAbstract ? nullptr : record.create;
    // The smart pointers are copied, so parent and child share the field objects, and an inherited
    // field has the same index in both. This must precede fieldInitialize, so that the class's own
    // fields land after the inherited ones.
    if (_parent != nullptr)
        _fields = _parent->_fields;
    if (record.fieldInitialize != nullptr)
        record.fieldInitialize();
    if (record.userHook != nullptr)
        record.userHook();
    complete();
    return this;
}

void zeMetaObject::complete()
{
    ClassRegistry& classes = registry();
    _state = State::Registered;
    // The size before the push is the new index: the first class gets 0, the next 1.
    _classIndex = static_cast<std::int32_t>(classes.classes.size());
    classes.classes.push_back(this);
    classes.byName[_name] = this;
    // A second entry for the same class would make getInstanceCount(true) count its objects twice.
    if (_parent != nullptr && std::find(_parent->_derived.begin(), _parent->_derived.end(), this) == _parent->_derived.end())
        _parent->_derived.push_back(this);
    // Callbacks may install further callbacks; iterate by index over a growing list.
    for (std::size_t i = 0; i < classes.callbacks.size(); ++i)
        classes.callbacks[i](this);
}

zeObject* zeMetaObject::createInstance(zeMemoryPool* pool)
{
    return instantiate(pool, false);
}

zeObject* zeMetaObject::createInstanceToFill(zeMemoryPool* pool)
{
    return instantiate(pool, true);
}

zeObject* zeMetaObject::createInstanceToFill(zeMemoryPool* pool, const std::vector<bool>& filled)
{
    return instantiate(pool, true, &filled);
}

zeSmartPointer<zeObject> zeMetaObject::createInstanceRef(zeMemoryPool* pool)
{
    zeSmartPointer<zeObject> object;
    object.adopt(createInstance(pool));
    return object;
}

zeObject* zeMetaObject::instantiate(zeMemoryPool* pool, bool toFill, const std::vector<bool>* filled)
{
    // No create function means the class is abstract, not registered yet, or was registered
    // without one; the last two give null.
    if (_create == nullptr)
    {
        // The marks name this class's fields, not those of its substitute.
        zeMetaObject* concrete = _isAbstract ? getConcreteClass() : nullptr;
        return concrete != nullptr && concrete != this ? concrete->instantiate(pool, toFill) : nullptr;
    }
    if (pool == nullptr)
        pool = zeGetMemoryPool(kZEMemoryPoolDefault);
    void* memory = pool->malloc(_instanceSize);
    if (memory == nullptr)
        return nullptr;
    zeObject* object = _create(memory);
    // Relaxed order is enough because the counter is only a tally and guards no other data;
    // __bootstrapDestruct() takes the one away again.
    _liveInstances.fetch_add(1, std::memory_order_relaxed);
    object->userConstruct();
    // Defaults are written after userConstruct(), so they can replace what that hook put into an
    // unmarked field, while the two later hooks see the defaults in place. toFill does not skip
    // this step.
    initializeFields(object, filled);
    object->userAllocateFields(toFill);
    object->userInstantiate(toFill);
    return object;
}

void zeMetaObject::initializeFields(zeObject* object, const std::vector<bool>* filled) const
{
    // Fields beyond the end of filled count as unmarked: with three fields and marks {true,
    // false}, field 0 is skipped while 1 and 2 get their defaults.
    for (std::size_t i = 0; i < _fields.size(); ++i)
        if (filled == nullptr || i >= filled->size() || !(*filled)[i])
            _fields[i]->initializeValue(object, _fields[i]->locate(object));
}

std::int64_t zeMetaObject::getInstanceCount(bool includeDerived) const
{
    std::int64_t count = _liveInstances.load(std::memory_order_relaxed);
    // _derived holds direct subclasses only, so the recursion covers the deeper levels: 2 objects
    // here, 3 of a child and 1 of a grandchild give 6.
    if (includeDerived)
        for (const zeMetaObject* derived : _derived)
            count += derived->getInstanceCount(true);
    return count;
}

bool zeMetaObject::isOfType(const zeMetaObject* meta) const
{
    for (const zeMetaObject* type = this; type != nullptr; type = type->_parent)
        if (type == meta)
            return true;
    return false;
}

zeMetaObject* zeMetaObject::getDerivedType(std::int32_t index) const
{
    return index >= 0 && index < getDerivedTypeCount() ? _derived[static_cast<std::size_t>(index)] : nullptr;
}

zeMetaObject* zeMetaObject::findType(const char* name)
{
    if (name == nullptr)
        return nullptr;
    ClassRegistry& classes = registry();
    auto found = classes.byName.find(name);
    // While unregisterAll() runs, byName still lists classes that have already been taken down;
    // the isRegistered() test hides them.
    return found != classes.byName.end() && found->second->isRegistered() ? found->second : nullptr;
}

std::int32_t zeMetaObject::getRegisteredClassCount()
{
    return static_cast<std::int32_t>(registry().classes.size());
}

zeMetaObject* zeMetaObject::getRegisteredClass(std::int32_t classIndex)
{
    ClassRegistry& classes = registry();
    return classIndex >= 0 && classIndex < getRegisteredClassCount() ? classes.classes[static_cast<std::size_t>(classIndex)]
                                                                     : nullptr;
}

zeMetaField* zeMetaObject::getIndexedMetaField(std::int32_t index) const
{
    return index >= 0 && index < getFieldCount() ? _fields[static_cast<std::size_t>(index)].get() : nullptr;
}

std::int32_t zeMetaObject::getMetaFieldIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    // Linear search by name; the -1 for a miss is passed on by getMetaField(), where
    // getIndexedMetaField() turns it into null.
    for (std::int32_t i = 0; i < getFieldCount(); ++i)
        if (std::strcmp(_fields[static_cast<std::size_t>(i)]->getName(), name) == 0)
            return i;
    return -1;
}

zeMetaField* zeMetaObject::getMetaField(const char* name) const
{
    return getIndexedMetaField(getMetaFieldIndex(name));
}

zeResult zeMetaObject::validateAndSetMetaField(std::int32_t index, zeMetaField* field)
{
    zeMetaField* old = getIndexedMetaField(index);
    if (old == nullptr || field == nullptr || field->getKind() != old->getKind() ||
        std::strcmp(field->getName(), old->getName()) != 0 || !field->hasLocation())
        return kFailure;
    field->setIndex(index);
    // Only this class's list changes; subclasses that are already registered keep pointing at the
    // old field.
    _fields[static_cast<std::size_t>(index)] = field;
    return kSuccess;
}

zeResult zeMetaObject::appendRunTimeFieldAndValidate(zeMetaField* field)
{
    if (field == nullptr || !field->hasLocation() || getMetaFieldIndex(field->getName()) >= 0)
        return kFailure;
    appendField(field);
    return kSuccess;
}

void zeMetaObject::appendField(zeMetaField* field)
{
    // Taken before the append, the count is the position the field is about to occupy, which keeps
    // index and position equal.
    field->setIndex(getFieldCount());
    _fields.emplace_back(field);
}

void zeMetaObject::registerClassRegistrationCallback(zeClassRegistrationCallback callback)
{
    ClassRegistry& classes = registry();
    classes.callbacks.push_back(callback);
    // Classes that the callback itself registers during the replay get it when they complete.
    std::size_t registeredBefore = classes.classes.size();
    for (std::size_t i = 0; i < registeredBefore; ++i)
        callback(classes.classes[i]);
}

void zeMetaObject::unregisterClassRegistrationCallback(zeClassRegistrationCallback callback)
{
    std::vector<zeClassRegistrationCallback>& callbacks = registry().callbacks;
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void zeMetaObject::unregister()
{
    // Destructors run last registered first, and before the fields and state are cleared, so they
    // still see the class as registered.
    for (auto destructor = _classDestructors.rbegin(); destructor != _classDestructors.rend(); ++destructor)
        (*destructor)();
    _classDestructors.clear();
    _fields.clear();
    _derived.clear();
    _state = State::Unregistered;
    _classIndex = -1;
    nodeHandle = -1;
    attributeIndex = -1;
}

void zeMetaObject::unregisterAll()
{
    ClassRegistry& classes = registry();
    std::vector<zeMetaObject*> registered;
    registered.swap(classes.classes);
    // Parents register before their children, so going backwards takes subclasses down first.
    for (auto meta = registered.rbegin(); meta != registered.rend(); ++meta)
        (*meta)->unregister();
    classes.byName.clear();
    classes.callbacks.clear();
}

void zeArkUnregisterAll()
{
    zeMetaObject::unregisterAll();
}

// ---- the registration entry points of zeReflection.h ---------------------------------------------

zeMetaObject* zeArkRegister(zeRegisterFunction registerInternal)
{
    return registerInternal != nullptr ? registerInternal() : nullptr;
}

zeMetaObject* zeArkRegister(bool isAbstract, zeMetaObject** metaSlot, zeRegisterFunction parentRegister,
                            zeMetaGetter, zeMetaGetter, const char* className, std::size_t instanceSize,
                            zeCreateFunction create, zeClassFunction fieldInitialize, zeClassFunction userHook,
                            const zeArkRegisterFunction* dependencies)
{
    // A slot filled earlier by a lazy request is reused, so pointers already handed out describe
    // the class once it is registered.
    zeMetaObject* meta = *metaSlot != nullptr ? *metaSlot : zeCreateLazyMetaObject(metaSlot);
    zeClassRecord record{isAbstract, parentRegister, className, instanceSize, create, fieldInitialize, userHook, dependencies};
    return meta->registerClass(record);
}

// The slot is overwritten without a look at its old value, so callers test it for null first, as
// zeArkRegister does.
zeMetaObject* zeCreateLazyMetaObject(zeMetaObject** slot)
{
    *slot = zeMetaObject::createLazy();
    return *slot;
}

bool zeIsRegistered(const zeMetaObject* meta)
{
    return meta != nullptr && meta->isRegistered();
}

zeObject* zeCreateInstance(zeMetaObject* meta, zeMemoryPool* pool)
{
    return meta != nullptr ? meta->createInstance(pool) : nullptr;
}

bool zeIsOfType(const zeObject* object, const zeMetaObject* meta)
{
    return object != nullptr && object->isOfType(meta);
}

void zeInstantiateRefDeprecated(const char* className)
{
    zeReportWarning("%s: creating an instance with an explicit pool through _instantiate(pool) or "
                    "_instantiateRef(pool) is deprecated; use _instantiateFromPool or _instantiateRefFromPool",
                    className);
}

void zeAppendFields(zeMetaObject* meta, const zeFieldRow* table, std::int32_t count)
{
    zeInternalStringPool* names = zeInternalStringPool::getDefault();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const zeFieldRow& row = table[i];
        // The list already contains the inherited fields, so this catches clashes with them as
        // well as repeats within the table; a skipped row is never published.
        if (meta->getMetaFieldIndex(row.name) >= 0)
        {
            zeReportWarning("%s: field %s is already declared by a base class; the new one is ignored",
                            meta->getName(), row.name);
            continue;
        }
        auto* field = static_cast<zeMetaField*>(row.fieldClass()->createInstance(zeGetMemoryPool(kZEMemoryPoolMetaData)));
        // The index given here is the one appendField() sets again below: a class with 3 inherited
        // fields binds its first own field at 3.
        field->bind(names->setString(row.name), row.locate, meta->getFieldCount());
        row.configureType(field);
        field->applyRow(row);
        row.publish(field);
        meta->appendField(field);
        // Gives back the creation reference; the entry in _fields keeps the field alive from here.
        field->decrementRefCount();
    }
}

} // namespace Qel::Core
