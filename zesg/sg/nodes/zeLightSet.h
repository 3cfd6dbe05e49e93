#pragma once

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeNode.h>

#include <cstdint>

namespace Qel::Sg {

/// A leaf that places lights in the graph: their positions and directions are in the
/// coordinates of the place where the set is. The rendering traversal puts them at the front of
/// the frame's display list with the model-view matrix of that place, and stores their world
/// position and direction.
///
/// The accessors below that take an index or change the list need the light list, which every
/// new set has; indices are not checked.
class zeLightSet : public zeNode
{
    ZE_OBJECT(zeLightSet, zeNode)

public:
    Attrs::zeLightList* getLightAttrs() const { return _lights.get(); }
    /// The number of lights; 0 without a list.
    std::int32_t getLightCount() const { return _lights != nullptr ? _lights->getCount() : 0; }
    Attrs::zeLightAttr* getLight(std::int32_t index) const { return _lights->get(index); }
    zeResult setLight(std::int32_t index, Attrs::zeLightAttr* light) { return _lights->set(index, light); }
    /// Shortens the list, or lengthens it with empty entries.
    zeResult setLightCount(std::int32_t count) { return _lights->setCount(count); }
    /// Appends `light`; its index, or -1 when out of memory.
    std::int32_t appendLightAttr(Attrs::zeLightAttr* light) { return _lights->append(light); }
    /// Removes the first occurrence of `light`; fails when it is not in the list.
    zeResult removeLightAttr(const Attrs::zeLightAttr* light) { return _lights->removeByValue(light); }

    std::uint32_t getInherantFlags() const override { return HAS_LIGHT; }
    /// Resets every light, in list order.
    void reset() override;
    /// Moves every light's position (as a point) and direction (as a vector) by `m`.
    void transform(const Math::zeMatrix44f& m) override;

#define zeLightSet_FIELDS(FIELD) FIELD(zeSmartPointer<Attrs::zeLightList>, lights, .construct().copyCodes(2, 0))
    ZE_FIELDS(zeLightSet)
};

} // namespace Qel::Sg
