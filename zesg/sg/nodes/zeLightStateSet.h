#pragma once

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <cstdint>

namespace Qel::Sg {

/// A group that switches lights on or off for its sub-graph: the rendering traversal pushes its
/// light states, in list order, before it visits the children and pops them afterwards.
///
/// The accessors below that take an index or change the list need the list, which every new
/// set has; indices are not checked.
class zeLightStateSet : public zeGroup
{
    ZE_OBJECT(zeLightStateSet, zeGroup)

public:
    Attrs::zeLightStateAttrList* getLightStateAttrs() const { return _lightEnables.get(); }
    /// Replaces the list (taking a reference, releasing the old one).
    void setLightStateAttrs(Attrs::zeLightStateAttrList* states) { _lightEnables = states; }
    /// The number of light states; 0 without a list.
    std::int32_t getLightStateAttrCount() const { return _lightEnables != nullptr ? _lightEnables->getCount() : 0; }
    Attrs::zeLightStateAttr* getLightStateAttr(std::int32_t index) const { return _lightEnables->get(index); }
    zeResult setLightStateAttr(std::int32_t index, Attrs::zeLightStateAttr* state)
    {
        return _lightEnables->set(index, state);
    }
    /// Appends `state`; its index, or -1 when out of memory.
    std::int32_t appendLightStateAttr(Attrs::zeLightStateAttr* state) { return _lightEnables->append(state); }
    /// Removes the first occurrence of `state`; fails when it is not in the list.
    zeResult removeLightStateAttr(const Attrs::zeLightStateAttr* state) { return _lightEnables->removeByValue(state); }
    /// Shortens the list, or lengthens it with empty entries.
    zeResult setLightStateAttrCount(std::int32_t count) { return _lightEnables->setCount(count); }

    /// Resets every light state, in list order.
    void reset() override;

    /// The light in force at `node` by the light-state sets above it: walking up from `node`
    /// through first parents, the light of the first light state (in list order) of the first
    /// set that has one switched on with a light; null when none has. `node` must not be null.
    static Attrs::zeLightAttr* findFirstActiveLight(zeNode* node);

#define zeLightStateSet_FIELDS(FIELD)                                                                   \
    FIELD(zeSmartPointer<Attrs::zeLightStateAttrList>, lightEnables, .construct().copyCodes(2, 0))
    ZE_FIELDS(zeLightStateSet)

private:
    /// The light of the first light state that is on and has one; null when none is.
    Attrs::zeLightAttr* findActiveLight() const;
};

} // namespace Qel::Sg
