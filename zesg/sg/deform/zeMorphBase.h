#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeGfxTypes.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zePrimLengthArray.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/platform/math/zeVec3f.h>

#include <cstdint>

namespace Qel::Sg {

/// Morph targets shared, read-only, by any number of morph instances: a base mesh (vertex
/// array, index array and how its primitives are drawn) and, per target, sparse displacements of
/// positions and normals.
///
/// Target i displaces vertex index[j] by displacement[j]. Every index list ends with the
/// sentinel kIndexSentinel, which names no vertex, so it holds one entry more than its
/// displacement list; a consistent pair is kept sorted by vertex index.
class zeMorphBase : public Core::zeObject
{
    ZE_OBJECT(zeMorphBase, Core::zeObject)

public:
    static constexpr std::int32_t kIndexSentinel = 0x40000000;

    /// Sets the number of targets and makes room for their lists, once: while the count is
    /// still 0. Later calls change nothing.
    void setMaxCoefficients(std::int32_t count);
    std::int32_t getCoefficientCount() const { return _coefCount; }
    /// The number of targets whose lists exist: the count, but never more than the lists hold
    /// (a scene file may claim more).
    std::int32_t getTargetCount() const;

    // Store `list` (taking a reference) as target `target`'s list, for a target below the count.
    // The index setters append the sentinel to the given list first (changing it in place). A
    // pair whose counts agree is then sorted by vertex index if it is not already ascending.
    void setPositionDisplacementVec(std::int32_t target, Math::zeVec3fList* list);
    void setPositionIndexArray(std::int32_t target, Core::zeIntList* list);
    void setNormalDisplacementVec(std::int32_t target, Math::zeVec3fList* list);
    void setNormalIndexArray(std::int32_t target, Core::zeIntList* list);
    /// Target `target`'s list, or null (also outside the targets).
    Math::zeVec3fList* getPositionDisplacementVec(std::int32_t target) const;
    Core::zeIntList* getPositionIndexArray(std::int32_t target) const;
    Math::zeVec3fList* getNormalDisplacementVec(std::int32_t target) const;
    Core::zeIntList* getNormalIndexArray(std::int32_t target) const;

    Gfx::zeVertexArray* getVertexArray() const { return _vertexArray.get(); }
    void setVertexArray(Gfx::zeVertexArray* vertices) { _vertexArray = vertices; }
    Gfx::zeIndexArray* getIndexArray() const { return _indexArray.get(); }
    void setIndexArray(Gfx::zeIndexArray* indices) { _indexArray = indices; }
    Gfx::ZE_GFX_DRAW getPrimitiveType() const { return _primType; }
    std::uint32_t getPrimitiveCount() const { return _numPrims; }
    std::uint32_t getPrimitiveOffset() const { return _offset; }

    /// Stores how the base mesh is drawn; strips and fans get a length array of `count` entries.
    /// Returns true.
    virtual bool configurePrimitive(Gfx::ZE_GFX_DRAW type, std::uint32_t count, std::uint32_t offset);
    /// The length of strip or fan `primitive` (0 without a length array or outside it).
    virtual void setPrimitiveLength(std::uint32_t primitive, std::uint32_t length);
    virtual std::uint32_t getPrimitiveLength(std::uint32_t primitive) const;

#define zeMorphBase_FIELDS(FIELD)                                                                       \
    FIELD(zeSmartPointer<Gfx::zeVertexArray>, vertexArray)                                              \
    FIELD(zeSmartPointer<Gfx::zeIndexArray>, indexArray)                                                \
    FIELD(std::int32_t, vertCount)                                                                      \
    FIELD(std::int32_t, coefCount)                                                                      \
    FIELD(zeSmartPointer<Math::zeVec3fListList>, posDispList)                                           \
    FIELD(zeSmartPointer<Core::zeIntListList>, posIndexList)                                            \
    FIELD(zeSmartPointer<Math::zeVec3fListList>, normDispList)                                          \
    FIELD(zeSmartPointer<Core::zeIntListList>, normIndexList)                                           \
    FIELD(Gfx::ZE_GFX_DRAW, primType, .def(Gfx::ZE_GFX_DRAW_POINTS))                                    \
    FIELD(std::uint32_t, numPrims)                                                                      \
    FIELD(std::uint32_t, offset)                                                                        \
    FIELD(zeSmartPointer<Core::zeUnsignedIntList>, primLengths)                                         \
    FIELD(zeSmartPointer<Gfx::zePrimLengthArray>, stripLengths)
    ZE_FIELDS(zeMorphBase)
};

/// Sorts a target's index list (all but its sentinel) ascending, moving the displacements with
/// their indices; does nothing unless the list holds one entry more than the displacements and is
/// not already strictly ascending.
void zeSortMorphTarget(Core::zeIntList* indices, Math::zeVec3fList* displacements);

} // namespace Qel::Sg
