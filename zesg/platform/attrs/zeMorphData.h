#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/gfx/zeGfxTypes.h>
#include <zesg/platform/math/zeVec3f.h>

#include <cstdint>

namespace Qel::Attrs {

/// The morph targets of one three-float vertex component (positions, normals...) of a
/// zeMorphedGeometryAttr: one displacement per vertex for each target, and the targets active
/// now with their weights (run-time state, set every frame by whoever animates the weights).
/// Setting the active weights within the room they had allocates nothing.
class zeMorphData : public Core::zeObject
{
    ZE_OBJECT(zeMorphData, Core::zeObject)

public:
    Gfx::ZE_GFX_COMPONENT getComponent() const { return _component; }
    std::int32_t getIndex() const { return _index; }
    /// Which stream the targets displace; false for a component that is not three floats.
    bool setComponent(Gfx::ZE_GFX_COMPONENT component, std::int32_t index);

    std::int32_t getTargetCount() const { return _targets->getCount(); }
    /// Target `target`'s displacements, or null.
    Math::zeVec3fList* getTarget(std::int32_t target) const;
    /// Appends a target (taking a reference); returns its number, or -1.
    std::int32_t appendTarget(Math::zeVec3fList* displacements) { return _targets->append(displacements); }

    std::int32_t getActiveWeightCount() const { return _activeWeights.count(); }
    /// Sets the number of active weights; false for a negative count or no memory.
    bool setActiveWeightCount(std::int32_t count);
    /// Active weight `active` applies `weight` × the displacements of `target`; false outside
    /// the active weights.
    bool setActiveWeight(std::int32_t active, float weight, std::int32_t target);
    float getActiveWeight(std::int32_t active) const;
    /// The target of active weight `active`, or -1.
    std::int32_t getActiveTarget(std::int32_t active) const;

    /// result[v] = base[v] + Σ weight × displacement[v] over the active weights, for `count`
    /// vertices; targets that do not exist or hold fewer vertices add nothing to the vertices
    /// they lack. `result` may be `base`.
    void blend(const Math::zeVec3f* base, Math::zeVec3f* result, std::int32_t count) const;

#define zeMorphData_FIELDS(FIELD)                                                                       \
    FIELD(Gfx::ZE_GFX_COMPONENT, component, .def(Gfx::ZE_GFX_COMPONENT_POSITION))                       \
    FIELD(std::int32_t, index)                                                                          \
    FIELD(zeSmartPointer<Math::zeVec3fListList>, targets, .construct())                                 \
    FIELD(Core::zeMemoryRef<float>, activeWeights, .notPersistent())                                    \
    FIELD(Core::zeMemoryRef<std::int32_t>, activeTargets, .notPersistent())
    ZE_FIELDS(zeMorphData)
};

/// The morph data of a zeMorphedGeometryAttr.
class zeMorphDataList : public Core::zeTObjectList<zeMorphData, Core::zeObjectList>
{
    ZE_OBJECT(zeMorphDataList, Core::zeObjectList)
};

} // namespace Qel::Attrs
