/*
 * Makes lights and light states take effect while the graph is walked. A light set adds to the
 * frame's light list, held by the sorter, and is a leaf here: nothing is pushed and no children
 * are visited. A light state set works on the attribute stacks instead, so its states hold for its
 * own sub-graph and are popped before the handler returns.
 */
#include <zesg/sg/traversal/zeCommonTraversalLightHandlers.h>

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

namespace {

/// Stores where `light` is in the world: its position, and its direction for the light types
/// that have one (directional and spot).
void placeInWorld(Attrs::zeLightAttr* light, const Math::zeMatrix44f& world)
{
    // Transforming changes the vector in place, so a copy is used and the light's own position
    // stays as defined.
    Math::zeVec3f position = light->getPosition();
    light->setWorldPosition(position.transformPoint(world));
    if (light->getType() == Attrs::zeLightAttr::kPoint)
        return;
    Math::zeVec3f direction = light->getDirection();
    light->setWorldDirection(direction.transformVector(world));
}

} // namespace

ZE_TRAVERSAL_RETURN zeCommonTraverseLightSet(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    const auto* set = static_cast<const zeLightSet*>(node);
    Attrs::zeDisplayListAttr* frameLights = common->getSorter()->_lightAttrs.get();
    // The lights are applied under the model-view matrix they are defined in.
    if (Attrs::zeAttr* modelView = common->getAttrStackManager()->getTop(Attrs::zeModelViewMatrixAttr::getClassMeta()))
        frameLights->append(modelView);
    Math::zeMatrix44f world;
    // Model-view is world × view, so multiplying by the inverse view leaves the world matrix: (W ×
    // V) × V⁻¹ = W.
    world.multiply(common->getTopMatrix(), *common->getInverseViewMatrix());
    for (std::int32_t i = 0; i < set->getLightCount(); ++i)
        if (Attrs::zeLightAttr* light = set->getLight(i))
        {
            frameLights->append(light);
            placeInWorld(light, world);
        }
    return ZE_TRAVERSAL_CONTINUE;
}

ZE_TRAVERSAL_RETURN zeCommonTraverseLightStateSet(zeTraversal* traversal, Core::zeObject* node)
{
    auto* common = static_cast<zeCommonTraversal*>(traversal);
    const auto* set = static_cast<const zeLightStateSet*>(node);
    zeAttrStackManager* stacks = common->getAttrStackManager();
    // Read once, so that both loops cover the same indices; null entries are skipped in both,
    // which keeps pushes and pops paired.
    const std::int32_t count = set->getLightStateAttrCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (Attrs::zeLightStateAttr* state = set->getLightStateAttr(i))
            stacks->pushLightState(state, false);
    const ZE_TRAVERSAL_RETURN result = zeTraverseGroup(traversal, node);
    for (std::int32_t i = count - 1; i >= 0; --i)
        if (Attrs::zeLightStateAttr* state = set->getLightStateAttr(i))
            stacks->popLightState(state, false);
    return result;
}

} // namespace Qel::Sg
