#pragma once

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/core/zeSmartPointer.h>
#include <zesg/platform/math/zeMatrix44f.h>

#include <cstdint>
#include <vector>

namespace Qel::Gfx {

/// The lights of the device. Light-state units (as many as the attribute stacks ask for) share
/// the OpenGL lights: a unit switched on takes a free OpenGL light and gives it back when it is
/// switched off, so any units may be on as long as no more of them than the device has lights
/// are on at once. A light is placed in the coordinates of the model-view matrix current when
/// its attribute was last applied (or, for a light never applied, when its state switches on).
/// Light ranges have no counterpart in OpenGL and are not applied. Every call needs the OpenGL
/// context current with the model-view matrix mode.
class zeGLLights
{
public:
    /// Takes the number of OpenGL lights; all are off.
    void open(std::int32_t lightCount);
    /// Switches every light off and forgets the placements.
    void close();
    std::int32_t getLightCount() const { return static_cast<std::int32_t>(_slots.size()); }
    /// True while OpenGL light `light` shows a light.
    bool isOn(std::int32_t light) const;

    /// Places `light` under `modelView` (the current matrix) and updates the OpenGL light
    /// showing it.
    void place(Attrs::zeLightAttr& light, const Math::zeMatrix44f& modelView);
    /// Switches light-state unit `unit` on, showing `light`, or off (also for a null light);
    /// `modelView` is the current matrix. False when no OpenGL light was free.
    bool setState(std::int32_t unit, Attrs::zeLightAttr* light, bool on, const Math::zeMatrix44f& modelView);
    /// Forgets the placements of lights only this object holds.
    void sweep();

private:
    struct Placement
    {
        zeSmartPointer<Attrs::zeLightAttr> light;
        Math::zeMatrix44f modelView;
    };
    struct Slot
    {
        std::int32_t unit = -1;
        zeSmartPointer<Attrs::zeLightAttr> light;
    };

    std::int32_t findSlot(std::int32_t unit) const;
    const Math::zeMatrix44f* findPlacement(const Attrs::zeLightAttr& light) const;
    /// Sets OpenGL light `slot` from `light` placed under `placement`, then reloads `current`.
    static void upload(std::int32_t slot, const Attrs::zeLightAttr& light, const Math::zeMatrix44f& placement,
                       const Math::zeMatrix44f& current);

    std::vector<Placement> _placements;
    std::vector<Slot> _slots;
};

} // namespace Qel::Gfx
