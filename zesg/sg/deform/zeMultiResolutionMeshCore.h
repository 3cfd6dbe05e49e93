#pragma once

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zeVertexArray.h>

#include <cstdint>

namespace Qel::Sg {

/// A triangle mesh simplified once by repeated edge collapse into a progressive form that
/// instances (zeMultiResolutionMeshInstance) draw at any resolution by touching indices only.
///
/// Before generate(), `_vertexArray` / `_indexArray` hold the input: an indexed triangle list of
/// 16-bit indices. The cheapest edge by the quadric error metric (squared distances to the planes
/// of the adjacent triangles, weighted by their area) collapses first, until at most the minimum
/// number of triangles or vertices is live. Edges of one triangle (borders and seams) also carry
/// the plane through them square to their triangle, so that borders keep their place. Afterwards the arrays hold the progressive mesh:
/// - vertices ordered by the time they disappear: the `_minimumVertexCount` (M) vertices no
///   collapse removed first, then the removed ones, the latest removed first;
/// - the input triangles (with their input corners) ordered the same way: the
///   `_minimumPolygonCount` triangles of the coarsest mesh first, then the others, the latest
///   vanished first;
/// - `_proxyArray`: per vertex, the vertex that replaced it (entry i < M is i itself; entry i >= M
///   is always below i);
/// - `_folderArray`: per triangle, the vertex whose removal makes it vanish. The coarsest
///   triangles carry M there, which is also the vertex removed last: they are told apart by
///   their place, the first `_minimumPolygonCount` triangles, never by that entry.
///
/// Placement policies: PLACEMENT_SUBSTITUTION keeps the cheaper endpoint; PLACEMENT_MIDPOINT and
/// PLACEMENT_OPTIMAL make a new vertex (the midpoint, or the point of least error when the
/// quadric inverts) with the endpoints' attributes averaged.
class zeMultiResolutionMeshCore : public Core::zeObject
{
    ZE_OBJECT(zeMultiResolutionMeshCore, Core::zeObject)

public:
    ZE_ENUM(VERTEX_PLACEMENT_POLICY, PLACEMENT_SUBSTITUTION = 0, PLACEMENT_MIDPOINT = 1, PLACEMENT_OPTIMAL = 2)
    ZE_ENUM(ATTRIBUTE_WEIGHTING_POLICY, WEIGHT_POSITION = 0, WEIGHT_NORMAL = 1, WEIGHT_COLOR = 2, WEIGHT_TEXTURE0 = 3,
            WEIGHT_TEXTURE1 = 4, WEIGHT_TEXTURE2 = 5, WEIGHT_TEXTURE3 = 6, WEIGHT_AREA = 7, WEIGHT_ANGLE = 8,
            WEIGHT_VOLUME = 9)

    /// Makes the input from a drawable: welds its vertices into an indexed triangle list
    /// (strips and fans are turned into triangles first). The attribute is left as it was.
    /// False when it has no vertices, cannot be converted, or has more than 65,536 vertices.
    bool setGeometryAttr(const Attrs::zeGeometryAttr* geometry);
    void setVertexArray(Gfx::zeVertexArray* vertices) { _vertexArray = vertices; }
    void setIndexArray(Gfx::zeIndexArray* indices) { _indexArray = indices; }
    Gfx::zeVertexArray* getVertexArray() const { return _vertexArray.get(); }
    Gfx::zeIndexArray* getIndexArray() const { return _indexArray.get(); }
    Core::zeUnsignedShortList* getProxyArray() const { return _proxyArray.get(); }
    Core::zeUnsignedShortList* getFolderArray() const { return _folderArray.get(); }

    void setMinimumPolygonCount(std::uint32_t count) { _minimumPolygonCount = count; }
    std::uint32_t getMinimumPolygonCount() const { return _minimumPolygonCount; }
    std::uint32_t getMaximumPolygonCount() const { return _maximumPolygonCount; }
    void setMinimumVertexCount(std::uint16_t count) { _minimumVertexCount = count; }
    std::uint16_t getMinimumVertexCount() const { return _minimumVertexCount; }
    std::uint16_t getMaximumVertexCount() const { return _maximumVertexCount; }
    void setPlacementPolicy(std::int32_t policy) { _placementPolicy = policy; }
    std::int32_t getPlacementPolicy() const { return _placementPolicy; }
    /// Index by ATTRIBUTE_WEIGHTING_POLICY (0 ... 9, unchecked).
    void setAttributeWeight(std::int32_t which, float weight) { _weightingPolicy[which] = weight; }
    float getAttributeWeight(std::int32_t which) const { return _weightingPolicy[which]; }

    /// Simplifies the input into the progressive arrays. Fails, leaving the core unchanged
    /// (with a warning for bad input), without a vertex or index array, without positions, for
    /// more than 65,536 vertices, an index past the vertices, an index count that is not a
    /// multiple of 3 or a position that is not finite. The merged-vertex policies stop early
    /// rather than make more vertices than 16-bit indices reach. Generating a generated core
    /// again treats the progressive mesh as new input.
    zeResult generate();
    /// True when the progressive arrays agree: every index, proxy and folder entry names a
    /// vertex, proxies point to earlier vertices, and the counts match the arrays.
    bool isConsistent() const;

    /// A core read from a file whose progressive arrays disagree is emptied, with a warning.
    void postFileRead() override;
    void userInstantiate(bool fromFileOrCopy) override;

#define zeMultiResolutionMeshCore_FIELDS(FIELD)                                                         \
    FIELD(zeSmartPointer<Gfx::zeVertexArray>, vertexArray)                                              \
    FIELD(zeSmartPointer<Gfx::zeIndexArray>, indexArray)                                                \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, proxyArray, .construct())                          \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, folderArray, .construct())                         \
    FIELD(std::uint32_t, minimumPolygonCount, .def(1u))                                                 \
    FIELD(std::uint32_t, maximumPolygonCount)                                                           \
    FIELD(std::uint16_t, minimumVertexCount, .def(std::uint16_t{1}))                                    \
    FIELD(std::uint16_t, maximumVertexCount)                                                            \
    FIELD(std::int32_t, placementPolicy)                                                                \
    FIELD(float[10], weightingPolicy)
    ZE_FIELDS(zeMultiResolutionMeshCore)
};

} // namespace Qel::Sg
