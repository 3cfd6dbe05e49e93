#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNonRefCountedObjectList.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/gfx/zeCapabilityManager.h>
#include <zesg/platform/gfx/zeVisualAttribute.h>
#include <zesg/platform/gfx/zeVisualContext.h>

#include <cstdint>

namespace Qel::Attrs {

using Gfx::zeVisualAttribute;

/// A render attribute: one piece of render state (or a drawable) that nodes hold, stacks
/// accumulate and a visual context applies. Attributes are shared freely between nodes and
/// stacks.
///
/// Every attribute carries the 16-bit index of its class (dense over the concrete attribute
/// classes, in the order they registered; kept in the meta object's attributeIndex) and a 16-bit
/// unit: the texture unit, light, blend matrix or register it applies to. An attribute class
/// needs one stack per unit; getUnitCount tells how many for a device.
class zeAttr : public zeVisualAttribute
{
    ZE_ABSTRACT_OBJECT(zeAttr, zeVisualAttribute)

public:
    /// The index of the attribute's class among the attribute classes.
    std::uint16_t getClassIndex() const { return _classIndex; }
    std::uint16_t getUnit() const { return _unit; }
    void setUnit(std::uint16_t unit) { _unit = unit; }

    /// Hands the attribute the visual context it will be applied to, for the attributes whose
    /// state follows the device (a clear or viewport rectangle covering the surface...). The base
    /// does nothing.
    virtual void setVisualContext(Gfx::zeVisualContext* context);
    /// How many units (and so stacks) the attribute's class has on the device `capabilities`
    /// describes. The base has one.
    virtual std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const;
    /// Returns run-time state to what a new attribute has; nodes call it when they are reset.
    /// The base has none.
    virtual void reset();

    /// The number of attribute classes registered so far, and the class of an index.
    static std::int32_t getAttributeClassCount();
    static Core::zeMetaObject* getAttributeClass(std::int32_t classIndex);

    void userConstruct() override;
    static void arkRegisterUser();

#define zeAttr_FIELDS(FIELD) FIELD(std::uint16_t, unit)
    ZE_FIELDS(zeAttr)

protected:
    /// The device's count of `kind` for getUnitCount: 1 without a capability manager.
    static std::int32_t countUnits(const Gfx::zeCapabilityManager* capabilities, Gfx::ZE_GFX_CAPABILITY kind);

private:
    std::uint16_t _classIndex = 0xFFFF;
};

/// A counted list of attributes.
class zeAttrList : public Core::zeTObjectList<zeAttr, Core::zeObjectList>
{
    ZE_OBJECT(zeAttrList, Core::zeObjectList)
};

/// Attributes referred to without a reference (per-frame lists of pooled or stacked attributes).
class zeNonRefCountedAttrList : public Core::zeTObjectList<zeAttr, Core::zeNonRefCountedObjectList>
{
    ZE_OBJECT(zeNonRefCountedAttrList, Core::zeNonRefCountedObjectList)
};

/// A counted list of attribute lists (one per pass of a shader, for example).
class zeAttrListList : public Core::zeTObjectList<zeAttrList, Core::zeObjectList>
{
    ZE_OBJECT(zeAttrListList, Core::zeObjectList)
};

} // namespace Qel::Attrs
