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

    // ---- strips --------------------------------------------------------------------------------

    /// Appends to the non-indexed triangle list `triangles` the triangles of the listed strips of
    /// the non-indexed strip attribute `strips` (all strips when `list` is null), each with the
    /// strip's facing. The triangle list gets a new vertex array in the strips' format. False for
    /// other primitive types, an indexed attribute or strips past the vertices.
    bool copyStripsToTriangle(const Attrs::zeGeometryAttr* strips, Attrs::zeGeometryAttr* triangles,
                              const Core::zeUnsignedIntList* list);
    /// Removes the listed strips (and their vertices) from a non-indexed strip attribute.
    bool deleteStrips(Attrs::zeGeometryAttr* strips, const Core::zeUnsignedIntList* list);
    /// Turns the strips of fewer than `limit` triangles of every non-indexed strip attribute into
    /// triangle lists: one new attribute per strip attribute, appended to the geometry after the
    /// others; a strip attribute left without strips leaves the geometry. False when one failed.
    bool unStripGeometry(zeGeometry* geometry, std::int32_t limit = 0x7fffffff);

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

private:
    /// A new vertex array of this helper's pool, configured; null when that fails.
    zeSmartPointer<Gfx::zeVertexArray> createVertexArray(Gfx::zeVertexFormat format, std::int32_t count,
                                                         std::uint32_t usageFlags) const;
    /// A new geometry attribute of this helper's pool.
    zeSmartPointer<Attrs::zeGeometryAttr> createGeometryAttr() const;
};

} // namespace Qel::Sg
