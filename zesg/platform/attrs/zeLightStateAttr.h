#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>

namespace Qel::Attrs {

/// Switches one light on or off (on by default). Its unit is the light unit the light was given
/// by whoever stacks light states; one unit per light of the device.
class zeLightStateAttr : public zeAttr
{
    ZE_OBJECT(zeLightStateAttr, zeAttr)

public:
    zeLightAttr* getLight() const { return _light.get(); }
    /// Takes a reference on `light` (null: no light).
    void setLight(zeLightAttr* light) { _light = light; }
    bool getState() const { return _state; }
    void setState(bool on) { _state = on; }

    std::int32_t getUnitCount(const Gfx::zeCapabilityManager* capabilities) const override;

#define zeLightStateAttr_FIELDS(FIELD)                                                                  \
    FIELD(zeSmartPointer<zeLightAttr>, light)                                                           \
    FIELD(bool, state, .def(true))
    ZE_FIELDS(zeLightStateAttr)
};

/// A counted list of light-state attributes.
class zeLightStateAttrList : public Core::zeTObjectList<zeLightStateAttr, Core::zeObjectList>
{
    ZE_OBJECT(zeLightStateAttrList, Core::zeObjectList)
};

} // namespace Qel::Attrs
