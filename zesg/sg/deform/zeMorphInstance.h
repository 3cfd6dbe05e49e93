#pragma once

#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/sg/deform/zeMorphBase.h>
#include <zesg/sg/deform/zeMorphSequence.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <cstdint>

namespace Qel::Sg {

/// Geometry deformed on the CPU by the weighted targets of a zeMorphBase.
///
/// The instance draws its own copy of the base vertex array (`_morphVa`) through one
/// zeGeometryAttr. When a weight differs from the one of the last build, the copy is rebuilt,
/// rewriting only the vertices of the targets whose weight is or was non-zero: each such vertex
/// becomes base + Σ weight × displacement over the targets, and touched normals are renormalised.
/// Weights change through setCoefficient or a zeMorphSequence evaluated at the traversal's time.
///
/// The first transform detaches the instance from the shared base for good: it transforms a
/// private deep copy, which then is both `_privateBase` and `_base`.
class zeMorphInstance : public zeGeometry
{
    ZE_OBJECT(zeMorphInstance, zeGeometry)

public:
    /// Makes `base` the instance's base: copies its vertex array into a new `_morphVa`, resets
    /// every weight to 0 and replaces the attributes by one geometry attribute drawing the copy
    /// with the base's indices and primitives. A base without a vertex array leaves no `_morphVa`.
    void setBase(zeMorphBase* base);
    zeMorphBase* getBase() const { return _base.get(); }

    /// Sets weight `index`; ignored outside the weight list.
    void setCoefficient(std::int32_t index, float weight);
    /// Weight `index`, or 0 without a weight list (or outside it).
    float getCoefficient(std::int32_t index) const;
    /// The base's target count, or 0 without a base.
    std::int32_t getCoefficientCount() const;
    Core::zeFloatList* getCoeffList() const { return _coef.get(); }
    void setMorphSequence(zeMorphSequence* sequence) { _morphSeq = sequence; }
    zeMorphSequence* getMorphSequence() const { return _morphSeq.get(); }
    Gfx::zeVertexArray* getMorphedVertexArray() const { return _morphVa.get(); }

    /// Rebuilds the morphed vertices if a weight changed since the last build.
    void update();
    /// Evaluates the sequence (if any) at `ns`, then rebuilds as update().
    void update(std::int64_t ns);
    /// Rebuilds `_morphVa` from the weights; nothing happens when no weight changed.
    void rebuildVA();

    /// Transforms the private copy of the base (made on the first call) and rebuilds from it;
    /// the weights are reset to 0.
    void transform(const Math::zeMatrix44f& m) override;
    /// Also marks the vertex arrays of its geometry attributes as kept on the CPU.
    void postFileRead() override;

#define zeMorphInstance_FIELDS(FIELD)                                                                   \
    FIELD(zeSmartPointer<zeMorphBase>, base)                                                            \
    FIELD(zeSmartPointer<Core::zeFloatList>, coef)                                                      \
    FIELD(zeSmartPointer<Core::zeFloatList>, oldCoef)                                                   \
    FIELD(zeSmartPointer<Core::zeUnsignedCharList>, coefSource)                                         \
    FIELD(zeSmartPointer<Core::zeBitMask>, dirty, .construct().notPersistent())                         \
    FIELD(zeSmartPointer<Gfx::zeVertexArray>, morphVa)                                                  \
    FIELD(zeSmartPointer<zeMorphSequence>, morphSeq)                                                    \
    FIELD(zeSmartPointer<zeMorphBase>, privateBase)                                                     \
    FIELD(zeSmartPointer<Core::zeBitMask>, dirtyNormal, .construct().notPersistent())
    ZE_FIELDS(zeMorphInstance)

private:
    struct Component;

    /// The base the instance reads: `_base`, else the private copy.
    zeMorphBase* activeBase() const { return _base != nullptr ? _base.get() : _privateBase.get(); }
    void resetWeights(std::int32_t count);
    bool weightsChanged(std::int32_t count) const;
    void morphTarget(Component& component, Core::zeIntList* indices, const Math::zeVec3fList* displacements,
                     float weight);
    void transformBase(zeMorphBase& base, const Math::zeMatrix44f& m);
};

} // namespace Qel::Sg
