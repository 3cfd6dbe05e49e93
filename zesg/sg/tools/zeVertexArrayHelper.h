#pragma once

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/gfx/zeIndexArray.h>
#include <zesg/platform/gfx/zeVertexArray.h>
#include <zesg/sg/frame/zeSgDefs.h>
#include <zesg/sg/nodes/zeGeometry.h>

#include <cstdint>

namespace Qel::Sg {

/// Offline and load-time operations on geometry attributes and geometry nodes: welding and
/// un-welding vertices, removing degenerate triangles, editing non-indexed triangle lists and
/// strips, stripification, splitting of large attributes, edge extraction and tangent frames.
///
/// Arrays and attributes an operation creates come from the helper's memory pool; an operation
/// that replaces an attribute's vertex or index array hands the new array to the attribute (which
/// takes its reference). Lists of triangle or strip numbers are sorted ascending without
/// repeats. An operation that cannot work on its input (wrong primitive type, an index past the
/// vertices, no memory) returns false or null and leaves its input as it was.
class zeVertexArrayHelper : public Core::zeObject
{
    ZE_OBJECT(zeVertexArrayHelper, Core::zeObject)

public:
    // ---- vertices ------------------------------------------------------------------------------

    /// True when `b` holds everything `a` holds: its position, normal and colour bits, and at
    /// least a's counts of blend weights, blend indices, texture sets and extra values. Tangent
    /// and binormal bits are not compared.
    static bool isCompatible(Gfx::zeVertexFormat a, Gfx::zeVertexFormat b);
    /// zeVertexArray::copyVertex with the source first.
    static bool copyVertex(const Gfx::zeVertexArray* source, Gfx::zeVertexArray* destination, std::int32_t sourceIndex,
                           std::int32_t destinationIndex, Gfx::zeVertexFormat format);
    /// Writes destination vertex `destinationIndex` as A + t (B - A) of source vertices a and b,
    /// for the position, normal (renormalised; (0, 0, 0.1) when it vanishes), colour, texture
    /// sets and extra values `format` names. False when an array is null or a vertex is outside.
    static bool interpolateVertex(const Gfx::zeVertexArray* source, Gfx::zeVertexArray* destination, std::uint32_t a,
                                  std::uint32_t b, std::uint32_t destinationIndex, float t, Gfx::zeVertexFormat format);

    // ---- indexing ------------------------------------------------------------------------------

    /// Replaces an indexed attribute's arrays by one vertex per index (a copy of the vertex the
    /// index names) and no index array; the primitives stay. True when the attribute is not
    /// indexed afterwards; false, unchanged, when an index is past the vertices or memory fails.
    bool deindex(Attrs::zeGeometryAttr* attribute);
    /// deindex for every geometry attribute of the geometry; false when one failed.
    bool deindex(zeGeometry* geometry);
    /// Welds equal vertices of `input`: `vertices` receives the distinct vertices in the order of
    /// their first occurrence, `indices` one index per input vertex (16-bit below 65536 input
    /// vertices, else 32-bit). Vertices are equal when every component compares equal as floats
    /// (so 0 and -0 weld and a NaN never does). False, outputs untouched, for a null input or
    /// no memory.
    bool reindexTriangles(const Gfx::zeVertexArray* input, zeSmartPointer<Gfx::zeVertexArray>& vertices,
                          zeSmartPointer<Gfx::zeIndexArray>& indices);
    /// Welds the vertices of every non-indexed geometry attribute with at least one vertex; false
    /// when one failed.
    bool reindex(zeGeometry* geometry);

    /// Drops the triangles (triples of indices) with a repeated index; the array keeps its width
    /// and usage and shrinks to the indices kept.
    static void removeDegenerate(Gfx::zeIndexArray* indices);
    /// For an indexed triangle list with first index 0: drops its degenerate triangles and the
    /// vertices no index names any more, renumbering the indices. False, unchanged, for other
    /// attributes or an index past the vertices.
    bool removeDegenerate(Attrs::zeGeometryAttr* attribute);
    /// removeDegenerate for every indexed triangle list of the geometry.
    void removeDegenerate(zeGeometry* geometry);
    /// Merges the non-indexed triangle lists of each vertex format into the first of them (of a
    /// geometry of exactly the class zeGeometry); the merged lists leave the geometry, every
    /// other attribute stays, in the order the passes leave them. False when a merge failed.
    bool compactGeometryAttr(zeGeometry* geometry);

    // ---- editing non-indexed triangle lists -----------------------------------------------------

    /// Gives a triangle list one flat normal per triangle, de-indexing it first; one that has
    /// normals is only de-indexed. A triangle of no area gets a zero normal.
    bool createNormals(Attrs::zeGeometryAttr* attribute);
    /// Changes the vertex format F to (F & mask) | include, each count being
    /// max(min(F's, mask's), include's); the vertices keep what both formats hold.
    bool forceFormat(Attrs::zeGeometryAttr* attribute, Gfx::zeVertexFormat include, Gfx::zeVertexFormat mask);
    /// Appends the listed triangles of `source` (all without a list) to `destination`; both
    /// are non-indexed triangle lists; the destination gets a new array in the source's format.
    bool copyTriangles(const Attrs::zeGeometryAttr* source, Attrs::zeGeometryAttr* destination,
                       const Core::zeUnsignedIntList* triangles);
    /// Removes the listed triangles; the kept ones start at vertex 0 (first index 0).
    bool deleteTriangles(Attrs::zeGeometryAttr* attribute, const Core::zeUnsignedIntList* triangles);
    /// Appends `count` triangles of zero vertices.
    bool appendTriangle(Attrs::zeGeometryAttr* attribute, std::int32_t count);
    /// Replaces the triangle of vertices first, first + 1, first + 2 (P, Q, R; first a multiple
    /// of 3) by four at the end: (PQ, QR, RP), (PQ, Q, QR), (QR, R, RP), (RP, P, PQ), where PQ is
    /// interpolateVertex of P and Q by tA, QR of Q and R by tB, RP of R and P by tC.
    bool splitTriangle(Attrs::zeGeometryAttr* attribute, std::uint32_t first, float tA, float tB, float tC);

    // ---- strips --------------------------------------------------------------------------------

    /// Appends to the non-indexed triangle list `triangles` the triangles of the listed strips of
    /// the non-indexed strip attribute `strips` (all strips when `list` is null), each with the
    /// strip's facing. The triangle list gets a new vertex array in the strips' format. False for
    /// other primitive types, an indexed attribute or strips past the vertices.
    bool copyStripsToTriangle(const Attrs::zeGeometryAttr* strips, Attrs::zeGeometryAttr* triangles,
                              const Core::zeUnsignedIntList* list);
    /// Removes the listed strips (all without a list) and their vertices from a non-indexed strip
    /// attribute.
    bool deleteStrips(Attrs::zeGeometryAttr* strips, const Core::zeUnsignedIntList* list);
    /// Turns the strips of fewer than `limit` triangles of every non-indexed strip attribute into
    /// triangle lists: one new attribute per strip attribute, appended to the geometry after the
    /// others; a strip attribute left without strips leaves the geometry. False when one failed.
    bool unStripGeometry(zeGeometry* geometry, std::int32_t limit = 0x7fffffff);
    /// Joins the strips of a non-indexed strip attribute into one strip of a new attribute: the
    /// even strips first (the last first), then the odd ones in order, each written forwards or
    /// backwards so that its triangles keep their facing, with two repeated vertices between
    /// strips (the last one written and the next one written) whose triangles are degenerate.
    /// With fewer than two strips `output` is the attribute itself.
    bool stitchStrips(Attrs::zeGeometryAttr* strips, zeSmartPointer<Attrs::zeGeometryAttr>& output);

    // ---- stripification ------------------------------------------------------------------------

    /// Turns the indexed triangle list `input` into indexed triangle strips: greedy, starting
    /// each strip at a triangle with the fewest free neighbours and growing it into the neighbour
    /// that is hardest to reach later, needs no swap and leaves the less used corner behind. Only
    /// neighbours of the same facing join; every triangle without a repeated corner appears once,
    /// with its facing (a swap repeats a corner). `output` is a new attribute sharing the input's
    /// vertex array, with its own index array (32-bit from 65535 indices or past 65536 vertices);
    /// the input is `output` itself when it has no primitives or no vertices. False, input and
    /// output untouched, for another primitive type, no index array, too few indices, an index
    /// past the vertices or no memory.
    bool strip(Attrs::zeGeometryAttr* input, zeSmartPointer<Attrs::zeGeometryAttr>& output);

    // ---- splitting, edges and tangent frames ----------------------------------------------------

    /// Replaces every geometry attribute of more than 65534 vertices or indices by pieces of at
    /// most 65534, each drawable with 16-bit indices and drawing the same primitives (strips cut
    /// into pieces that overlap by the vertices they share). False when an attribute could not be
    /// split (it then stays: an inconsistent one, or a fan longer than a piece, with a warning).
    bool split(zeGeometry* geometry);
    /// The open boundary edges of a triangle list or strip attribute (edges used an odd number of
    /// times) as a new line attribute of black vertices, each moved by `offset` along its normal
    /// when the vertices have normals; with `angle` >= 0 (degrees) also the creases, edges whose
    /// two faces' normals differ by more than `angle` (once per face). A non-indexed attribute is
    /// welded first (it is not changed). Null when no edge is left, or for an index past the
    /// vertices. The caller owns the result.
    zeSmartPointer<Attrs::zeGeometryAttr> extractEdges(const Attrs::zeGeometryAttr* attribute, float offset, float angle);
    /// Gives every vertex of a triangle list or strip attribute a unit tangent (the direction of
    /// increasing u of texture set `set`) and binormal (increasing v), both made orthogonal to
    /// the vertex normal, averaged over the triangles around the vertex; (0, 0, 1) where the
    /// texture does not say. A non-indexed attribute is welded first; the vertex format gains
    /// tangents and binormals in any case. False when no frame was written: no positions, normals
    /// or texture set `set`, an index past the vertices or no memory.
    bool generateTangentsAndBinormals(Attrs::zeGeometryAttr* attribute, std::int32_t set);

private:
    /// Appends the pieces of one attribute to `list`; the attribute is not changed.
    bool splitGeometryAndAppend(const Attrs::zeGeometryAttr* attribute, Attrs::zeGeometryAttrList* list);
    /// Copies `count` whole vertices of `source` from `from` on to `destination` from `to` on;
    /// the two arrays have one format.
    static void copyVertices(Gfx::zeVertexArray* destination, std::int64_t to, const Gfx::zeVertexArray* source,
                             std::int64_t from, std::int64_t count);
    /// True for an attribute of primitive type `type` without an index array.
    static bool isNonIndexed(const Attrs::zeGeometryAttr* attribute, Gfx::ZE_GFX_DRAW type);
    /// True when the sorted `list` (null: every number) holds `value`; `cursor` walks the list
    /// forward across calls with rising values.
    static bool isListed(const Core::zeUnsignedIntList* list, std::uint32_t value, std::int32_t& cursor);
    /// True when every entry of the sorted `list` (or null) is below `count`.
    static bool listFits(const Core::zeUnsignedIntList* list, std::int64_t count);
    /// The vertices of the attribute's array (0 without one).
    static std::int32_t vertexCountOf(const Attrs::zeGeometryAttr* attribute);
    /// A new vertex array of this helper's pool, configured; null when that fails.
    zeSmartPointer<Gfx::zeVertexArray> createVertexArray(Gfx::zeVertexFormat format, std::int32_t count,
                                                         std::uint32_t usageFlags) const;
    /// A new geometry attribute of this helper's pool.
    zeSmartPointer<Attrs::zeGeometryAttr> createGeometryAttr() const;
};

} // namespace Qel::Sg
