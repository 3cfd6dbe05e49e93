/*
 * Resets a group's light states and finds the light in force at a node by climbing the graph
 * through first parents.
 */
#include <zesg/sg/nodes/zeLightStateSet.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeLightStateSet, Attrs::zeLightStateAttrList)
ZE_DEFINE_FIELDS(zeLightStateSet)

void zeLightStateSet::reset()
{
    for (std::int32_t i = 0; i < getLightStateAttrCount(); ++i)
        if (Attrs::zeLightStateAttr* state = getLightStateAttr(i))
            state->reset();
}

Attrs::zeLightAttr* zeLightStateSet::findActiveLight() const
{
    for (std::int32_t i = 0; i < getLightStateAttrCount(); ++i)
    {
        const Attrs::zeLightStateAttr* state = getLightStateAttr(i);
        if (state != nullptr && state->getState() && state->getLight() != nullptr)
            return state->getLight();
    }
    return nullptr;
}

Attrs::zeLightAttr* zeLightStateSet::findFirstActiveLight(zeNode* node)
{
    // The walk starts at `node` itself, so its own set takes precedence over those above. A set
    // with no usable light does not end the search, and parents after the first are not looked at.
    for (zeNode* current = node; current != nullptr;
         current = current->getParentCount() > 0 ? current->getParent(0) : nullptr)
        if (const zeLightStateSet* set = dynamicCast(current))
            if (Attrs::zeLightAttr* light = set->findActiveLight())
                return light;
    return nullptr;
}

} // namespace Qel::Sg
