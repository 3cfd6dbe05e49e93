/*
 * Holds a traversal's render state as numbered stacks and turns changes to them into lists of
 * attributes for the device. Class registration fills a process-wide list from which setup builds
 * the stacks of a manager; classes that register later reach the live managers directly. Pushes
 * and pops note a stack's handle in two update lists, which the incremental flush and the flush
 * from the root consume independently of each other. Light states take one more step, in which the
 * light is given a unit and the unit selects the stack. setup has to run with both managers before
 * anything is pushed.
 */
#include <zesg/sg/render/zeAttrStackManager.h>

#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/utils/zeGetRegistryValue.h>
#include <zesg/sg/frame/zeGetNumUnits.h>

#include <functional>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAttrStackManager, zeAttrStackList, Attrs::zeAttrList, Core::zeIntList, Attrs::zeNonRefCountedAttrList,
                 Gfx::zeCapabilityManager, Attrs::zeAttrDefaultManager, zeLightStateAttrPool,
                 zeNonRefCountedAttrStackManagerList)
ZE_DEFINE_FIELDS(zeAttrStackManager)
ZE_DEFINE_OBJECT(zeNonRefCountedAttrStackManagerList, zeAttrStackManager)
ZE_DEFINE_OBJECT(zeAttrStackManagerPopFunctionList)

namespace {

// Class-wide: made when the manager class registers, released when it is unregistered.
Core::zeMetaObjectList* registeredAttrClasses = nullptr;
// Made with the first manager, released with the last.
zeNonRefCountedAttrStackManagerList* liveManagers = nullptr;

// The light-state class has one stack per light unit.
std::int32_t getMaxLightStateCount()
{
    return zeGetNumUnits(Attrs::zeLightStateAttr::getClassMeta());
}

int compareIdentity(const Core::zeObject* a, const Core::zeObject* b)
{
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise; the sorted light list depends on such an order.
    const std::less<const Core::zeObject*> less;
    return less(a, b) ? -1 : (less(b, a) ? 1 : 0);
}

} // namespace

void zeAttrStackManager::arkRegisterUser()
{
    // The list has to exist before the callback is registered, because onClassRegistered uses it
    // without a null check.
    registeredAttrClasses = Core::zeMetaObjectList::_instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic));
    _Meta->registerClassDestructor(&userUnregister);
    Core::zeMetaObject::registerClassRegistrationCallback(&onClassRegistered);
}

void zeAttrStackManager::userUnregister()
{
    // The callback is withdrawn first, so that it cannot run against a released list.
    Core::zeMetaObject::unregisterClassRegistrationCallback(&onClassRegistered);
    if (registeredAttrClasses != nullptr)
        registeredAttrClasses->decrementRefCount();
    registeredAttrClasses = nullptr;
}

void zeAttrStackManager::onClassRegistered(Core::zeMetaObject* meta)
{
    // An abstract class has no instances of its own to push. The search keeps a class that is
    // reported twice from getting a second set of stacks.
    if (meta->isAbstract() || !meta->isOfType(Attrs::zeAttr::getClassMeta()) || registeredAttrClasses->find(meta) >= 0)
        return;
    registeredAttrClasses->append(meta);
    // There is no list of managers before the first one is made; a class registered by then
    // reaches a later manager through setup, which walks the whole class list.
    for (std::int32_t i = 0; liveManagers != nullptr && i < liveManagers->getCount(); ++i)
        liveManagers->get(i)->registerAttribute(meta);
}

const Core::zeMetaObjectList* zeAttrStackManager::getRegisteredAttrClasses()
{
    return registeredAttrClasses;
}

void zeAttrStackManager::userInstantiate(bool fromFileOrCopy)
{
    zeObject::userInstantiate(fromFileOrCopy);
    // A manager read from a file or made as a copy does not join the live list, so
    // onClassRegistered does not reach it.
    if (fromFileOrCopy)
        return;
    if (liveManagers == nullptr)
        liveManagers = zeNonRefCountedAttrStackManagerList::_instantiateFromPool(
            Core::zeGetMemoryPool(Core::kZEMemoryPoolAttribute));
    liveManagers->append(this);
    Utils::zeGetRegistryValue(nullptr, Core::zeRegistry::kSceneGraphSection, "simpleLightManagementState",
                              _simpleLightMgr, false);
}

void zeAttrStackManager::userRelease()
{
    // Removal fails for a manager that never joined the list, and the list is then left as it is.
    if (liveManagers != nullptr && liveManagers->removeByValue(this) == kSuccess && liveManagers->getCount() == 0)
    {
        liveManagers->decrementRefCount();
        liveManagers = nullptr;
    }
    zeObject::userRelease();
}

// ---- stacks -------------------------------------------------------------------------------------

void zeAttrStackManager::setup(Core::zeMetaObject*, Attrs::zeAttrDefaultManager* defaults,
                               Gfx::zeCapabilityManager* capabilities)
{
    _defaultManager = defaults;
    _capabilityManager = capabilities;
    // Has to run while the old stacks exist: the light defaults are reached through them, and
    // without stacks reset returns before it empties the update lists, whose old handles would
    // then refer to the new stacks.
    reset();
    _attrStacks->removeAll();
    _attrDefaults->removeAll();
    _numAttrStacks = 0;
    for (std::int32_t i = 0; i < registeredAttrClasses->getCount(); ++i)
        registerAttribute(registeredAttrClasses->get(i));
}

void zeAttrStackManager::registerAttribute(Core::zeMetaObject* attrClass)
{
    // A live manager that is not set up yet has nothing to build from. It loses nothing, because
    // the class is already in the list that setup will walk.
    if (_defaultManager == nullptr || _capabilityManager == nullptr || attrClass->attributeIndex < 0)
        return;
    growIndexTable(attrClass->attributeIndex);
    const std::int32_t units = getUnitCount(attrClass);
    // The new units go after all existing stacks, so handles given out earlier stay valid. With 10
    // stacks so far and a class of 8 units, the base is 10, the units get handles 10 to 17 and the
    // count becomes 18.
    const std::int32_t base = _numAttrStacks;
    _attrStacks->setCount(base + units);
    _attrDefaults->setCount(base + units);
    _attrStackIndexTable[attrClass->attributeIndex] = base;
    _attrStackUnitCountTable[attrClass->attributeIndex] = units;
    _numAttrStacks = base + units;
    for (std::int32_t unit = 0; unit < units; ++unit)
        createStack(_defaultManager->getDefaultAttr(attrClass, unit), base + unit);
}

void zeAttrStackManager::growIndexTable(std::int32_t classIndex)
{
    const std::int32_t known = _attrStackIndexTable.count();
    if (classIndex < known)
        return;
    // Spare entries save a resize for each new class. With 8 entries and class index 8 the tables
    // grow to 12, and entries 8 to 11 start out as -1 and 0; a unit count of 0 makes unitHandle
    // answer -1 for every unit.
    _attrStackIndexTable.resize(classIndex + 4, getMemoryPool());
    _attrStackUnitCountTable.resize(classIndex + 4, getMemoryPool());
    // Classes without stacks have no handle and no units.
    for (std::int32_t i = known; i < _attrStackIndexTable.count(); ++i)
    {
        _attrStackIndexTable[i] = -1;
        _attrStackUnitCountTable[i] = 0;
    }
    // unitHandle checks class indices against this copy of the size, so it has to follow each
    // growth.
    _attrStackIndexTableSize = _attrStackIndexTable.count();
}

std::int32_t zeAttrStackManager::getUnitCount(Core::zeMetaObject* attrClass) const
{
    // Lights have one unit, light states one per light unit, whatever the device says.
    const std::int32_t fixedUnits = zeGetNumUnits(attrClass);
    if (fixedUnits > 0)
        return fixedUnits;
    const Attrs::zeAttr* unit0 = _defaultManager->getDefaultAttr(attrClass, 0);
    const std::int32_t count = unit0 != nullptr ? unit0->getUnitCount(_capabilityManager.get()) : 1;
    // Every class gets at least one stack, so the handle of its unit 0 is valid even when the
    // device reports no units for it.
    return count < 1 ? 1 : count;
}

void zeAttrStackManager::createStack(Attrs::zeAttr* defaultAttr, std::int32_t handle)
{
    zeSmartPointer<zeAttrStack> stack;
    stack.adopt(zeAttrStack::_instantiateFromPool(getMemoryPool()));
    stack->_default = defaultAttr;
    // With the default recorded as last emitted, a new stack adds nothing to an incremental flush
    // until something else becomes effective.
    stack->_lastIncrementalFlushedAttr = defaultAttr;
    _attrStacks->set(handle, stack.get());
    _attrDefaults->set(handle, defaultAttr);
}

void zeAttrStackManager::reset()
{
    if (_attrStacks->getCount() == 0)
        return;
    for (std::int32_t handle = 0; handle < _attrStacks->getCount(); ++handle)
        getStack(handle)->customReset();
    // customReset has cleared the flags that say a handle is in these lists. A handle left behind
    // would be listed a second time at the next push.
    _attrIncrementalUpdateList->removeAll();
    _attrRootUpdateList->removeAll();
    clearLightHandles();
    // The queue is emptied before the pool is reset, because it may hold pooled light states
    // without a reference.
    _updateLightAttrs->removeAll();
    _lightDisableAttrPool->reset();
}

// ---- push, pop and state ------------------------------------------------------------------------

void zeAttrStackManager::fastPopOverride(const Attrs::zeAttr* attribute, std::int32_t handle)
{
    zeAttrStack* stack = getStack(handle);
    const zeAttrStackPopFunction popFunction = stack->getPopFunction();
    if (popFunction != nullptr && stack->getTopAttr() == attribute)
        popFunction(stack->getTopAttr(), _popProcData);
    // The override ends only when the stack is back at the depth where the first one was pushed.
    // Overrides pushed at depths 2 and 3 leave the cached index at 2; popping one brings the count
    // to 3 and the override stays, popping the other brings it to 2 and ends it.
    stack->popOverride();
    updateAttrUpdateList(stack, handle);
}

void zeAttrStackManager::reportMissingStack(const Core::zeMetaObject* attrClass, std::int32_t unit)
{
    // reset does not clear this flag, so the warning comes once per manager and not once per
    // frame.
    if (_reportedMissingStack)
        return;
    _reportedMissingStack = true;
    Core::zeReportWarning("%s: this device has no unit %d; what uses it is not applied (reported once)",
                          attrClass->getName(), unit);
}

void zeAttrStackManager::setCurrentAttr(Attrs::zeAttr* attribute)
{
    const std::int32_t handle = getAttrHandle(attribute);
    if (handle < 0)
        return;
    zeAttrStack* stack = getStack(handle);
    stack->_lastIncrementalFlushedAttr = attribute;
    updateAttrUpdateList(stack, handle);
}

void zeAttrStackManager::getTopAttrs(Attrs::zeAttrList* list) const
{
    for (std::int32_t handle = 0; handle < _attrStacks->getCount(); ++handle)
        list->append(getTopOrDefault(handle));
}

// ---- flushes ------------------------------------------------------------------------------------

void zeAttrStackManager::flushUpdateAttrsNoReset(Attrs::zeNonRefCountedAttrList* list)
{
    if (_simpleLightMgr)
    {
        list->concatenate(_updateLightAttrs.get());
        _updateLightAttrs->removeAll();
    }
    const zeSmartPointer<Core::zeObject>* stacks = _attrStacks->getArray();
    const std::int32_t* handles = _attrIncrementalUpdateList->getArray();
    const std::int32_t count = _attrIncrementalUpdateList->getCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* stack = static_cast<zeAttrStack*>(stacks[handles[i]].get());
        // Cleared even when nothing is emitted below, since the handle leaves the list either way
        // and the next change has to list it again.
        stack->_hasChangedFromLastIncrementalFlush = false;
        Attrs::zeAttr* effective = stack->getTopOrDefault();
        if (effective == stack->_lastIncrementalFlushedAttr)
            continue;
        list->append(effective);
        stack->_lastIncrementalFlushedAttr = effective;
    }
    _attrIncrementalUpdateList->removeAll();
}

void zeAttrStackManager::flushAttrs(Attrs::zeNonRefCountedAttrList* list)
{
    list->removeAll();
    appendFlushedAttrs(list);
}

void zeAttrStackManager::appendFlushedAttrs(Attrs::zeNonRefCountedAttrList* list)
{
    // Taken once: the loop writes through pointers the compiler cannot tell apart from these.
    const zeSmartPointer<Core::zeObject>* stacks = _attrStacks->getArray();
    std::int32_t* handles = _attrRootUpdateList->getArray();
    const std::int32_t count = _attrRootUpdateList->getCount();
    // The root list keeps, in place and in order, exactly the stacks off their defaults.
    std::int32_t kept = 0;
    // Compacts the list while reading it; `kept` never passes `i`, so no unread handle is
    // overwritten. With handles 4, 7 and 9, and 7 back at its default, the effective attributes of
    // 4 and 9 are appended, the slots become 4, 9 and the count drops from 3 to 2.
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int32_t handle = handles[i];
        auto* stack = static_cast<zeAttrStack*>(stacks[handle].get());
        Attrs::zeAttr* effective = stack->getTopOrDefault();
        if (effective == stack->getDefault())
        {
            // This handle leaves the list, so its flag has to go too, or the next push would not
            // list the stack again. Stacks that stay keep both.
            stack->_hasChangedFromRoot = false;
            continue;
        }
        list->append(effective);
        handles[kept++] = handle;
    }
    _attrRootUpdateList->setCount(kept);
    _stackChanged = false;
}

// ---- lights -------------------------------------------------------------------------------------

std::int32_t zeAttrStackManager::getLightAttrHandle(const Attrs::zeLightStateAttr* attribute) const
{
    // The light decides, not the unit stored in the attribute, which pushLightState overwrites.
    const std::int32_t unit = findLightUnit(attribute->getLight());
    return unit >= 0 ? getAttrHandle(Attrs::zeLightStateAttr::getClassMeta(), unit) : -1;
}

void zeAttrStackManager::pushLightState(Attrs::zeLightStateAttr* attribute, bool asOverride)
{
    Attrs::zeLightAttr* light = attribute->getLight();
    if (light == nullptr)
        return;
    if (_simpleLightMgr)
    {
        _updateLightAttrs->append(attribute);
        return;
    }
    std::int32_t unit = findLightUnit(light);
    // popLightState does not give the unit back, so a light popped and pushed again before the
    // next reset finds the same unit.
    if (unit < 0)
        unit = assignLightUnit(light);
    // With every light unit taken the push is dropped; the matching pop finds no unit for the
    // light either, so the stacks stay balanced.
    if (unit < 0)
        return;
    // A device tells the lights of one frame apart by the unit they were given here.
    attribute->setUnit(static_cast<std::uint16_t>(unit));
    const std::int32_t handle = getAttrHandle(Attrs::zeLightStateAttr::getClassMeta(), unit);
    if (asOverride)
        fastPushOverride(attribute, handle);
    else
        fastPushAttr(attribute, handle);
}

void zeAttrStackManager::popLightState(Attrs::zeLightStateAttr* attribute, bool asOverride)
{
    Attrs::zeLightAttr* light = attribute->getLight();
    if (light == nullptr)
        return;
    if (_simpleLightMgr)
    {
        // Popping switches the light back: queue the opposite state.
        Attrs::zeLightStateAttr* back = _lightDisableAttrPool->allocate();
        if (back == nullptr)
            return;
        // The pushed attribute is not flipped itself: it may still be waiting in the same queue,
        // which holds pointers, and its entry would change as well.
        back->setLight(light);
        back->setState(!attribute->getState());
        _updateLightAttrs->append(back);
        return;
    }
    const std::int32_t unit = findLightUnit(light);
    if (unit < 0)
        return;
    const std::int32_t handle = getAttrHandle(Attrs::zeLightStateAttr::getClassMeta(), unit);
    if (asOverride)
        fastPopOverride(attribute, handle);
    else
        fastPopAttr(handle);
}

void zeAttrStackManager::clearLightHandles()
{
    // The defaults are detached before the lists are emptied, because the unit list is what tells
    // which of them name a light.
    for (std::int32_t i = 0; i < _lightAttrStackAddrs->getCount(); ++i)
        if (Attrs::zeLightStateAttr* unitDefault = getLightUnitDefault(_lightAttrStackAddrs->get(i)))
            unitDefault->setLight(nullptr);
    _lightAttrAddrs->removeAll();
    _lightAttrStackAddrs->removeAll();
}

bool zeAttrStackManager::getLightState(const Attrs::zeLightAttr* light) const
{
    const std::int32_t unit = light != nullptr ? findLightUnit(light) : -1;
    if (unit < 0)
        return false;
    const std::int32_t handle = getAttrHandle(Attrs::zeLightStateAttr::getClassMeta(), unit);
    // With nothing pushed for the light this reads the default of its unit, which assignLightUnit
    // has set to off.
    return static_cast<const Attrs::zeLightStateAttr*>(getTopOrDefault(handle))->getState();
}

std::int32_t zeAttrStackManager::findLightUnit(const Attrs::zeLightAttr* light) const
{
    // The two light lists run in parallel: the first is sorted by address for the search, the
    // second holds the light's unit at the same index.
    const std::int32_t index = _lightAttrAddrs->sortedFind(light, &compareIdentity);
    return index >= 0 ? _lightAttrStackAddrs->get(index) : -1;
}

std::int32_t zeAttrStackManager::assignLightUnit(Attrs::zeLightAttr* light)
{
    // Units are given back only all together, in clearLightHandles, so the number of lights is
    // also the next unused unit.
    const std::int32_t unit = _lightAttrAddrs->getCount();
    Attrs::zeLightStateAttr* unitDefault = unit < getMaxLightStateCount() ? getLightUnitDefault(unit) : nullptr;
    // Checked before either list changes, so a failed assignment leaves no trace of the light.
    if (unitDefault == nullptr)
        return -1;
    // The unit goes in at the index where the light was sorted in, which keeps the lists parallel.
    // If lights at addresses 100 and 300 have units 0 and 1, a light at 200 lands at index 1 with
    // unit 2, and the units then read 0, 2, 1.
    _lightAttrStackAddrs->insert(_lightAttrAddrs->sortedAdd(light, &compareIdentity), unit);
    // While nothing is pushed for it, the light's unit keeps it off.
    unitDefault->setLight(light);
    unitDefault->setState(false);
    return unit;
}

Attrs::zeLightStateAttr* zeAttrStackManager::getLightUnitDefault(std::int32_t unit) const
{
    return static_cast<Attrs::zeLightStateAttr*>(getDefaultAttr(Attrs::zeLightStateAttr::getClassMeta(), unit));
}

void zeAttrStackManagerPopFunctionList::arkRegisterUser()
{
    makeStorageNotPersistent(_Meta);
}

} // namespace Qel::Sg
