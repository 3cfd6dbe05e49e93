#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeAttrDefaultManager.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeMemoryRef.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNonRefCountedObjectList.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/gfx/zeCapabilityManager.h>
#include <zesg/sg/frame/zeSgDefs.h>
#include <zesg/sg/render/zeAttrStack.h>
#include <zesg/sg/render/zeLightStateAttrPool.h>

#include <cstdint>

namespace Qel::Sg {

/// The render state of a traversal: one stack per attribute class and unit, the default of
/// each, and two ways of turning pushes and pops into attributes for the device.
///
/// Handles. The stacks are numbered 0 to _numAttrStacks - 1; the stacks of one class are
/// consecutive, so the handle of (class, unit) is the handle of the class's unit 0 plus the unit.
/// Classes get their handles in the order the attribute classes registered; a class registered
/// after setup gets stacks after the existing ones in every manager. Light states are stacked by
/// light: each light pushed since the last reset gets the next light unit (0, 1, 2 ...).
///
/// Flushes. The incremental flush names the attributes whose effective value changed since the
/// last incremental flush (for drawing at once into the current display list); the flush from the
/// root names every attribute not at its default now (the state of a render package that is
/// drawn later, in any order). Both visit only the stacks changed since they last ran.
///
/// Pushes and pops by handle are not checked: callers keep them balanced, pop with the handle they
/// pushed with, and keep pushed attributes alive until they are popped. Pushes and pops that find
/// the handle from the attribute do nothing for an attribute without a stack (a unit the device
/// lacks); the first such push of a manager is reported as a warning.
class zeAttrStackManager : public Core::zeObject
{
    ZE_OBJECT(zeAttrStackManager, Core::zeObject)

public:
    /// Stores the two managers and builds the stacks of every attribute class registered so far
    /// (after a reset, dropping any stacks built before). `attrBaseClass` names the base attribute
    /// class and is not used otherwise. Without both managers no stacks are built.
    void setup(Core::zeMetaObject* attrBaseClass, Attrs::zeAttrDefaultManager* defaults,
               Gfx::zeCapabilityManager* capabilities);
    /// Prepares the next frame: every stack empty with its default as the current attribute, no
    /// pending flushes, no light units, the light pool free. Nothing happens without stacks.
    virtual void reset();

    // ---- handles ----

    /// The handle of unit 0 of an attribute class that has stacks here (every registered one).
    std::int32_t getAttrHandle(const Core::zeMetaObject* attrClass) const { return classHandle(attrClass->attributeIndex); }
    /// The handle of a unit of a class; -1 when this manager has no such stack (a unit the device
    /// lacks, or any index a damaged file or careless code may hold).
    std::int32_t getAttrHandle(const Core::zeMetaObject* attrClass, std::int32_t unit) const
    {
        return unitHandle(attrClass->attributeIndex, unit);
    }
    std::int32_t getAttrHandle(const Attrs::zeAttr* attribute) const { return getAttrHandle(attribute, attribute->getUnit()); }
    std::int32_t getAttrHandle(const Attrs::zeAttr* attribute, std::int32_t unit) const
    {
        return unitHandle(attribute->getClassIndex(), unit);
    }
    /// As getAttrHandle, but a light state (exactly zeLightStateAttr) is handled by its light.
    std::int32_t getAttrHandleSafe(Attrs::zeAttr* attribute) const
    {
        if (attribute->getClassIndex() == Attrs::zeLightStateAttr::getClassMeta()->attributeIndex)
            return getLightAttrHandle(static_cast<const Attrs::zeLightStateAttr*>(attribute));
        return getAttrHandle(attribute);
    }
    /// The handle of the light unit of the attribute's light; -1 when the light has none.
    std::int32_t getLightAttrHandle(const Attrs::zeLightStateAttr* attribute) const;
    std::int32_t getNumAttrStacks() const { return _numAttrStacks; }

    // ---- stacks ----

    zeAttrStack* getStack(std::int32_t handle) const { return _attrStacks->get(handle); }
    zeAttrStack* getStack(const Attrs::zeAttr* attribute) const { return getStack(getAttrHandle(attribute)); }
    zeAttrStack* getStack(const Core::zeMetaObject* attrClass) const { return getStack(getAttrHandle(attrClass)); }
    zeAttrStack* getStack(const Core::zeMetaObject* attrClass, std::int32_t unit) const
    {
        return getStack(getAttrHandle(attrClass, unit));
    }
    /// Every stack, indexed by handle.
    zeAttrStackList* getStacksArray() const { return _attrStacks.get(); }

    // ---- push and pop ----

    void fastPushAttr(const Attrs::zeAttr* attribute, std::int32_t handle)
    {
        zeAttrStack* stack = getStack(handle);
        stack->pushAttr(attribute);
        updateAttrUpdateList(stack, handle);
    }
    void pushAttr(const Attrs::zeAttr* attribute, std::int32_t handle) { fastPushAttr(attribute, handle); }
    void pushAttr(const Attrs::zeAttr* attribute)
    {
        if (const std::int32_t handle = getAttrHandle(attribute); handle >= 0)
            fastPushAttr(attribute, handle);
        else
            reportMissingStack(attribute->getMeta(), attribute->getUnit());
    }
    /// Pops the top of the stack, calling its pop function with it first.
    void fastPopAttr(std::int32_t handle)
    {
        zeAttrStack* stack = getStack(handle);
        if (const zeAttrStackPopFunction popFunction = stack->getPopFunction())
            popFunction(stack->getTopAttr(), _popProcData);
        stack->pop();
        updateAttrUpdateList(stack, handle);
    }
    void popAttr(const Attrs::zeAttr*, std::int32_t handle) { fastPopAttr(handle); }
    void popAttr(const Attrs::zeAttr* attribute)
    {
        if (const std::int32_t handle = getAttrHandle(attribute); handle >= 0)
            fastPopAttr(handle);
    }
    void popAttr(Core::zeMetaObject* attrClass) { fastPopAttr(getAttrHandle(attrClass)); }
    void popAttr(Core::zeMetaObject* attrClass, std::int32_t unit) { fastPopAttr(getAttrHandle(attrClass, unit)); }

    /// Pushes an override: it stays effective over everything pushed above it until popped.
    void fastPushOverride(const Attrs::zeAttr* attribute, std::int32_t handle)
    {
        zeAttrStack* stack = getStack(handle);
        stack->pushOverride(attribute);
        updateAttrUpdateList(stack, handle);
    }
    void pushOverride(const Attrs::zeAttr* attribute)
    {
        if (const std::int32_t handle = getAttrHandle(attribute); handle >= 0)
            fastPushOverride(attribute, handle);
        else
            reportMissingStack(attribute->getMeta(), attribute->getUnit());
    }
    /// Pops an override; the pop function is called only when `attribute` is the top.
    void fastPopOverride(const Attrs::zeAttr* attribute, std::int32_t handle);
    void popOverride(const Attrs::zeAttr* attribute)
    {
        if (const std::int32_t handle = getAttrHandle(attribute); handle >= 0)
            fastPopOverride(attribute, handle);
    }
    /// Warns, the first time for this manager, that `attrClass` has no stack for `unit`, so what
    /// uses it is not applied.
    void reportMissingStack(const Core::zeMetaObject* attrClass, std::int32_t unit);

    // ---- state ----

    /// The element pushed last, overrides ignored; null when the stack is empty.
    Attrs::zeAttr* getTop(std::int32_t handle) const { return getStack(handle)->getTopAttr(); }
    Attrs::zeAttr* getTop(const Core::zeMetaObject* attrClass) const { return getTop(getAttrHandle(attrClass)); }
    Attrs::zeAttr* getTop(const Core::zeMetaObject* attrClass, std::int32_t unit) const
    {
        return getTop(getAttrHandle(attrClass, unit));
    }
    /// The effective attribute: the lowest override, else the top, else the default.
    Attrs::zeAttr* getTopOrDefault(std::int32_t handle) const { return getStack(handle)->getTopOrDefault(); }
    Attrs::zeAttr* getTopOrDefault(const Core::zeMetaObject* attrClass) const
    {
        return getTopOrDefault(getAttrHandle(attrClass));
    }
    Attrs::zeAttr* getTopOrDefault(const Core::zeMetaObject* attrClass, std::int32_t unit) const
    {
        return getTopOrDefault(getAttrHandle(attrClass, unit));
    }
    Attrs::zeAttr* getDefaultAttr(const Core::zeMetaObject* attrClass) const { return getStack(attrClass)->getDefault(); }
    Attrs::zeAttr* getDefaultAttr(const Core::zeMetaObject* attrClass, std::int32_t unit) const
    {
        return getStack(attrClass, unit)->getDefault();
    }
    /// The attribute last emitted for the stack (its default after a reset).
    Attrs::zeAttr* getCurrentAttr(std::int32_t handle) const { return getStack(handle)->_lastIncrementalFlushedAttr; }
    Attrs::zeAttr* getCurrentAttr(const Core::zeMetaObject* attrClass) const
    {
        return getCurrentAttr(getAttrHandle(attrClass));
    }
    Attrs::zeAttr* getCurrentAttr(const Core::zeMetaObject* attrClass, std::int32_t unit) const
    {
        return getCurrentAttr(getAttrHandle(attrClass, unit));
    }
    /// Records `attribute` as emitted for its stack (someone applied it outside the flushes) and
    /// marks the stack changed, so the next flushes restore what is effective.
    void setCurrentAttr(Attrs::zeAttr* attribute);
    /// Appends the effective attribute of every stack, in handle order.
    void getTopAttrs(Attrs::zeAttrList* list) const;

    // ---- flushes ----

    /// Empties `list`, then flushes incrementally into it.
    void flushUpdateAttrs(Attrs::zeNonRefCountedAttrList* list)
    {
        list->removeAll();
        flushUpdateAttrsNoReset(list);
    }
    /// Appends the pending light states of simple light management, then the effective attribute
    /// of every stack changed since the last incremental flush whose attribute differs from the
    /// one last emitted, in the order the stacks first changed. A stack pushed and popped back
    /// between two flushes gives nothing.
    void flushUpdateAttrsNoReset(Attrs::zeNonRefCountedAttrList* list);
    /// Replaces the contents of `list` by every effective attribute that is not its stack's
    /// default, one per stack, in the order the stacks left their defaults. What was emitted
    /// incrementally is not touched.
    void flushAttrs(Attrs::zeNonRefCountedAttrList* list);
    /// As flushAttrs, but appends to `list`, keeping what it holds.
    void appendFlushedAttrs(Attrs::zeNonRefCountedAttrList* list);

    // ---- lights ----

    /// Pushes a light state (as an override when `asOverride`) on the stack of its light's unit,
    /// giving the light the next unit when it has none. Ignored without a light, or when every
    /// light unit is taken. Under simple light management the attribute is queued for the next
    /// incremental flush instead.
    void pushLightState(Attrs::zeLightStateAttr* attribute, bool asOverride);
    /// Pops a light state pushed with pushLightState. Under simple light management, queues a
    /// pooled light state that switches the light the other way.
    void popLightState(Attrs::zeLightStateAttr* attribute, bool asOverride);
    /// Forgets every light unit; their defaults name no light again.
    void clearLightHandles();
    /// Whether `light` is on in the current state; false for a light without a unit.
    bool getLightState(const Attrs::zeLightAttr* light) const;
    void setSimpleLightManagementState(bool on) { _simpleLightMgr = on; }
    bool getSimpleLightManagementState() const { return _simpleLightMgr; }

    // ---- pop functions ----

    void setPopFunction(Core::zeMetaObject* attrClass, zeAttrStackPopFunction function)
    {
        getStack(attrClass)->setPopFunction(function);
    }
    void setPopFunction(Core::zeMetaObject* attrClass, zeAttrStackPopFunction function, std::int32_t unit)
    {
        getStack(attrClass, unit)->setPopFunction(function);
    }
    zeAttrStackPopFunction getPopFunction(Core::zeMetaObject* attrClass) const { return getStack(attrClass)->getPopFunction(); }
    zeAttrStackPopFunction getPopFunction(Core::zeMetaObject* attrClass, std::int32_t unit) const
    {
        return getStack(attrClass, unit)->getPopFunction();
    }
    /// The second argument of every pop function.
    void* getPopFunctionData() const { return _popProcData; }
    void setPopFunctionData(void* data) { _popProcData = data; }

    /// The concrete attribute classes registered so far, in registration order: the classes that
    /// get stacks, in handle order.
    static const Core::zeMetaObjectList* getRegisteredAttrClasses();

    static void arkRegisterUser();
    void userInstantiate(bool fromFileOrCopy) override;
    void userRelease() override;

#define zeAttrStackManager_FIELDS(FIELD)                                                                \
    FIELD(std::int32_t, numAttrStacks)                                                                  \
    FIELD(zeSmartPointer<zeAttrStackList>, attrStacks, .construct())                                    \
    FIELD(zeSmartPointer<Attrs::zeAttrList>, attrDefaults, .construct())                                \
    FIELD(zeSmartPointer<Core::zeIntList>, attrIncrementalUpdateList, .construct())                     \
    FIELD(zeSmartPointer<Core::zeIntList>, attrRootUpdateList, .construct())                            \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, lightAttrAddrs, .construct())                 \
    FIELD(zeSmartPointer<Core::zeIntList>, lightAttrStackAddrs, .construct())                           \
    FIELD(zeSmartPointer<Attrs::zeNonRefCountedAttrList>, updateLightAttrs, .construct())               \
    FIELD(void*, popProcData)                                                                           \
    FIELD(zeSmartPointer<Gfx::zeCapabilityManager>, capabilityManager)                                  \
    FIELD(zeSmartPointer<Attrs::zeAttrDefaultManager>, defaultManager)                                  \
    FIELD(bool, simpleLightMgr)                                                                         \
    FIELD(zeSmartPointer<zeLightStateAttrPool>, lightDisableAttrPool, .construct())                     \
    FIELD(bool, stackChanged)                                                                           \
    FIELD(Core::zeMemoryRef<std::int32_t>, attrStackIndexTable)                                         \
    FIELD(std::int32_t, attrStackIndexTableSize)                                                        \
    FIELD(Core::zeMemoryRef<std::int32_t>, attrStackUnitCountTable)                                     \
    FIELD(bool, reportedMissingStack)
    ZE_FIELDS(zeAttrStackManager)

private:
    // Puts the handle in the update lists it is not in yet.
    void updateAttrUpdateList(zeAttrStack* stack, std::int32_t handle)
    {
        if (!stack->_hasChangedFromLastIncrementalFlush)
        {
            _attrIncrementalUpdateList->append(handle);
            stack->_hasChangedFromLastIncrementalFlush = true;
        }
        if (!stack->_hasChangedFromRoot)
        {
            _attrRootUpdateList->append(handle);
            stack->_hasChangedFromRoot = true;
        }
        _stackChanged = true;
    }
    std::int32_t classHandle(std::int32_t classIndex) const { return _attrStackIndexTable[classIndex]; }
    // Two unsigned compares: out-of-range indices and units of any size give -1, never a sum.
    std::int32_t unitHandle(std::int32_t classIndex, std::int32_t unit) const
    {
        if (static_cast<std::uint32_t>(classIndex) >= static_cast<std::uint32_t>(_attrStackIndexTableSize) ||
            static_cast<std::uint32_t>(unit) >= static_cast<std::uint32_t>(_attrStackUnitCountTable[classIndex]))
            return -1;
        return _attrStackIndexTable[classIndex] + unit;
    }

    /// Builds the stacks of `attrClass` after the existing ones.
    void registerAttribute(Core::zeMetaObject* attrClass);
    void growIndexTable(std::int32_t classIndex);
    std::int32_t getUnitCount(Core::zeMetaObject* attrClass) const;
    /// Makes the stack of `handle`, standing for `defaultAttr`.
    void createStack(Attrs::zeAttr* defaultAttr, std::int32_t handle);

    /// The light unit of `light`, or -1.
    std::int32_t findLightUnit(const Attrs::zeLightAttr* light) const;
    /// Gives `light` the next light unit; -1 when every unit is taken.
    std::int32_t assignLightUnit(Attrs::zeLightAttr* light);
    Attrs::zeLightStateAttr* getLightUnitDefault(std::int32_t unit) const;

    static void onClassRegistered(Core::zeMetaObject* meta);
    static void userUnregister();
};

/// Managers referred to without a reference: the managers alive in the process.
class zeNonRefCountedAttrStackManagerList
    : public Core::zeTObjectList<zeAttrStackManager, Core::zeNonRefCountedObjectList>
{
    ZE_OBJECT(zeNonRefCountedAttrStackManagerList, Core::zeNonRefCountedObjectList)
};

/// Pop functions; plain run-time pointers, never stored in files.
class zeAttrStackManagerPopFunctionList : public Core::zeTDataList<zeAttrStackPopFunction>
{
    ZE_OBJECT(zeAttrStackManagerPopFunctionList, Core::zeDataList)

public:
    static void arkRegisterUser();
};

} // namespace Qel::Sg
