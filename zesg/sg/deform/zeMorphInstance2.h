#pragma once

#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/sg/deform/zeMorphSequence.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <cstdint>

namespace Qel::Sg {

/// Geometry whose morphing the device does: the node keeps one weight per target and, on every
/// update, hands its zeMorphedGeometryAttr the weights that are not (nearly) zero with their
/// target numbers. The attribute must be set before the node is drawn; without it the weights
/// still update and the node draws its attributes unchanged.
class zeMorphInstance2 : public zeGeometry
{
    ZE_OBJECT(zeMorphInstance2, zeGeometry)

public:
    /// Weights of at most this magnitude are left out.
    static constexpr float kNullWeight = 5e-7f;

    void setMorphSequence(zeMorphSequence* sequence) { _morphSequence = sequence; }
    zeMorphSequence* getMorphSequence() const { return _morphSequence.get(); }
    /// Takes a reference on `geometry` (not added to the attributes: the caller places it).
    void setMorphGeometry(Attrs::zeMorphedGeometryAttr* geometry) { _morphGeometry = geometry; }
    Attrs::zeMorphedGeometryAttr* getMorphGeometry() const { return _morphGeometry.get(); }
    /// The weight list, one weight per target.
    Core::zeFloatList* getCoefficient() const { return _coefficient.get(); }
    /// The targets whose weight counted in the last update, ascending.
    Core::zeIntList* getNonNullCoefficientIndex() const { return _nonNullCoefficientIndex.get(); }

    /// Evaluates the sequence (if any) at `ns` into the weights, then updateCoefficientList().
    void update(std::int64_t ns);
    /// Lists the weights above kNullWeight in magnitude and makes them the active weights of
    /// every morph data of the attribute.
    void updateCoefficientList();

    bool isTransformable() const override { return false; }

#define zeMorphInstance2_FIELDS(FIELD)                                                                  \
    FIELD(zeSmartPointer<Core::zeFloatList>, coefficient, .construct())                                 \
    FIELD(zeSmartPointer<Core::zeIntList>, nonNullCoefficientIndex, .construct())                       \
    FIELD(zeSmartPointer<zeMorphSequence>, morphSequence)                                               \
    FIELD(zeSmartPointer<Attrs::zeMorphedGeometryAttr>, morphGeometry)
    ZE_FIELDS(zeMorphInstance2)
};

} // namespace Qel::Sg
