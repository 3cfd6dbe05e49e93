/*
 * Holds the displacements of one vertex stream and adds the active ones, weighted, to base
 * vertices. Two parallel arrays carry the run-time state: entry j of one is a weight, entry j of
 * the other its target. They are sized first, then filled, then read by blend().
 */
#include <zesg/platform/attrs/zeMorphData.h>

#include <zesg/platform/gfx/zeVertexFormat.h>

#include <algorithm>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeMorphData, Math::zeVec3fListList)
ZE_DEFINE_FIELDS(zeMorphData)
ZE_DEFINE_OBJECT(zeMorphDataList, zeMorphData)

bool zeMorphData::setComponent(Gfx::ZE_GFX_COMPONENT component, std::int32_t index)
{
    // Twelve bytes are the three floats that blend() works on.
    if (Gfx::zeVertexFormat::getValueSize(component) != 12 || index < 0)
        return false;
    _component = component;
    _index = index;
    return true;
}

Math::zeVec3fList* zeMorphData::getTarget(std::int32_t target) const
{
    return target >= 0 && target < getTargetCount() ? _targets->get(target) : nullptr;
}

bool zeMorphData::setActiveWeightCount(std::int32_t count)
{
    return _activeWeights.resize(count, getMemoryPool()) && _activeTargets.resize(count, getMemoryPool());
}

bool zeMorphData::setActiveWeight(std::int32_t active, float weight, std::int32_t target)
{
    // Both counts are checked because a resize that fails halfway can leave the arrays with
    // different lengths.
    if (active < 0 || active >= getActiveWeightCount() || active >= _activeTargets.count())
        return false;
    _activeWeights[active] = weight;
    // The target number is stored unchecked; getTarget() returns null for a bad one, and blend()
    // then skips it.
    _activeTargets[active] = target;
    return true;
}

float zeMorphData::getActiveWeight(std::int32_t active) const
{
    return active >= 0 && active < getActiveWeightCount() ? _activeWeights[active] : 0.0f;
}

std::int32_t zeMorphData::getActiveTarget(std::int32_t active) const
{
    return active >= 0 && active < _activeTargets.count() ? _activeTargets[active] : -1;
}

void zeMorphData::blend(const Math::zeVec3f* base, Math::zeVec3f* result, std::int32_t count) const
{
    // A negative count copies nothing, and the loops below then do not run either.
    std::copy(base, base + std::max(count, 0), result);
    const std::int32_t active = std::min(getActiveWeightCount(), _activeTargets.count());
    for (std::int32_t j = 0; j < active; ++j)
    {
        const Math::zeVec3fList* target = getTarget(_activeTargets[j]);
        const std::int32_t touched = target != nullptr ? std::min(count, target->getCount()) : 0;
        // With base 1, weights 0.5 and 0.25 and displacements 2 and 4, the result is 1 + 1 + 1 =
        // 3.
        for (std::int32_t v = 0; v < touched; ++v)
            result[v] += _activeWeights[j] * target->get(v);
    }
}

} // namespace Qel::Attrs
