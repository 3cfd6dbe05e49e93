// Splitting attributes for 16-bit indices, outline and crease edges, and tangent frames.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/math/zeVec3f.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Qel::Sg {

namespace {

// Upper bound for the elements of one piece. New vertex numbers then run up to 65533 at most,
// which fits an unsigned 16-bit index.
constexpr std::int64_t kPieceVertices = 65534;

// A stretch of one run, measured in elements: positions in the index array if there is one,
// otherwise vertices. The start already includes the attribute's first index.
struct zeSplitRecord
{
    std::uint32_t primitive;
    std::int64_t start;
    std::int64_t take;
};

// The content of one output piece. The sum of its records' take values is held in used, which
// becomes the piece's index count or vertex count.
struct zeSplitBin
{
    std::vector<zeSplitRecord> records;
    std::int64_t used = 0;
};

std::int64_t elementCountOf(const Attrs::zeGeometryAttr* attribute)
{
    return static_cast<std::int64_t>(attribute->getElementCount());
}

// The vertex array counts as well as the indices: a few triangles pointing into 70000 vertices
// still need a smaller array of their own.
bool needsSplitting(const Attrs::zeGeometryAttr* attribute)
{
    return attribute->getVertexCount() > kPieceVertices ||
           (attribute->getIndexArray() != nullptr && attribute->getIndexArray()->getIndexCount() > kPieceVertices);
}

/// Places the runs of `attribute` into bins of at most 65534 elements; empty when a fan is too
/// long for one piece (its later pieces would lose the centre).
std::vector<zeSplitBin> binsOf(const Attrs::zeGeometryAttr* attribute)
{
    const Gfx::ZE_GFX_DRAW type = attribute->getPrimitiveType();
    const std::int32_t perPrimitive = Attrs::zePrimitiveAttr::getVerticesPerPrimitive(type);
    const std::int64_t total = elementCountOf(attribute);
    // Rounded up, so that the chunk is at most 65532. For 150000 list vertices, 215531 / 65532
    // gives 3 pieces and a chunk of 50000.
    const std::int64_t pieces = std::max<std::int64_t>(2, (total + 65531) / 65532);
    std::int64_t chunk = total / pieces;
    std::int64_t limit = kPieceVertices;
    if (type == Gfx::ZE_GFX_DRAW_LINES)
        chunk -= chunk % 2;
    if (type == Gfx::ZE_GFX_DRAW_TRIANGLES)
    {
        // A cut must fall between triangles, so the 50000 becomes 49998. The 150000 are then taken
        // as 49998, 49998 and 50004, the last because it fits under the limit.
        chunk -= chunk % 3;
        limit = 65532;
    }
    std::vector<zeSplitBin> bins;
    std::int64_t start = attribute->getFirstIndex();
    // Lists have a fixed number of vertices per primitive and are treated as one long run; strips
    // and fans go one by one with their own lengths.
    const std::uint32_t runs = perPrimitive > 0 ? 1u : attribute->getPrimitiveCount();
    for (std::uint32_t run = 0; run < runs; ++run)
    {
        std::int64_t r = perPrimitive > 0 ? total : attribute->getPrimitiveLength(static_cast<std::int32_t>(run));
        if (type == Gfx::ZE_GFX_DRAW_TRIANGLE_FANS && r > limit)
            return {};
        while (r > 0)
        {
            // A run is cut only when it exceeds the limit, and then by the chunk, which keeps the
            // pieces of similar size instead of leaving a tiny rest.
            std::int64_t take = r > limit ? chunk : r;
            // A strip goes on in the next piece from its last two vertices; an even cut keeps the
            // alternation, and so the facing, of the triangles after it.
            if (type == Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS && take < r)
                take -= take % 2;
            // Short runs share a bin until it has reached the chunk size. A stretch that finds no
            // bin with room opens a new one.
            auto bin = std::find_if(bins.begin(), bins.end(), [&](const zeSplitBin& b) {
                return b.used < chunk && b.used + take < kPieceVertices;
            });
            if (bin == bins.end())
                bin = bins.insert(bins.end(), zeSplitBin{});
            bin->records.push_back({run, start, take});
            bin->used += take;
            r -= take;
            start += take;
            // The next piece repeats the last vertex, or the segment across the cut would be lost:
            // 100000 vertices become 50000 and 50001.
            if (r > 0 && type == Gfx::ZE_GFX_DRAW_LINE_STRIPS)
            {
                r += 1;
                start -= 1;
            }
            // Two repeated vertices keep the triangles across the cut: 100000 vertices become
            // 50000 and 50002, which draw 49998 + 50000 triangles, the same 99998 as before.
            if (r > 0 && type == Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS)
            {
                r += 2;
                start -= 2;
            }
        }
    }
    return bins;
}

/// Edges toggled in and out as triangles name them; with normals, a shared edge leaves only
/// when the two faces lie within the angle. Kept in toggling order.
class zeEdgeSet
{
public:
    // A negative angle turns the normal test off. Otherwise the degrees become a cosine, 60 giving
    // 0.5, and a dot product at or above it means that the faces differ by no more than the angle.
    explicit zeEdgeSet(float angle) : _withNormals(angle >= 0), _threshold(angle >= 0 ? std::cos(angle * 0.0174533f) : -1.0f)
    {
    }

    void toggle(std::uint32_t a, std::uint32_t b, const Math::zeVec3f& normal)
    {
        // The smaller number goes first, so that both directions of an edge meet under one key.
        if (b < a)
            std::swap(a, b);
        // The key has a in the upper 32 bits and b in the lower. Behind it are the living edges of
        // that pair, which can be several when their faces differ by more than the angle.
        std::vector<std::size_t>& same = _byPair[static_cast<std::uint64_t>(a) << 32 | b];
        // The first stored edge that matches is cancelled and the new one is not added. Without
        // normals, a third face on the same edge therefore brings it back.
        for (auto it = same.begin(); it != same.end(); ++it)
            if (!_withNormals || _edges[*it].normal.dot(normal) >= _threshold)
            {
                // The entry is only marked, because _byPair stores positions in _edges that an
                // erase would shift.
                _edges[*it].alive = false;
                same.erase(it);
                return;
            }
        same.push_back(_edges.size());
        _edges.push_back({a, b, normal, true});
    }

    struct Edge
    {
        std::uint32_t a;
        std::uint32_t b;
        Math::zeVec3f normal;
        bool alive;
    };
    // Cancelled edges are included, so a caller must test alive.
    const std::vector<Edge>& edges() const { return _edges; }

private:
    bool _withNormals;
    float _threshold;
    std::vector<Edge> _edges;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> _byPair;
};

/// Calls `visit(a, b, c)` for each triangle of a list or strip attribute, by vertex.
template <class Visit>
void forEachTriangle(const Attrs::zePrimitiveAttr* attribute, const Gfx::zeIndexArray* indices, Visit visit)
{
    // Elements are counted from the attribute's first index. The index array must exist and cover
    // the range, which callers check with trianglesFit beforehand.
    const auto at = [indices, first = static_cast<std::int64_t>(attribute->getFirstIndex())](std::int64_t element) {
        return indices->getIndex(static_cast<std::int32_t>(first + element));
    };
    if (attribute->getPrimitiveType() == Gfx::ZE_GFX_DRAW_TRIANGLES)
        for (std::int64_t t = 0; t < attribute->getPrimitiveCount(); ++t)
            visit(at(3 * t), at(3 * t + 1), at(3 * t + 2));
    if (attribute->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS)
        return;
    std::int64_t start = 0;
    for (std::uint32_t s = 0; s < attribute->getPrimitiveCount(); ++s)
    {
        const std::int64_t length = attribute->getPrimitiveLength(static_cast<std::int32_t>(s));
        for (std::int64_t k = 0; k + 2 < length; ++k)
        {
            // Every second triangle of a strip runs the other way, so its first two corners are
            // swapped to give all of them one facing. Indices 10 11 12 13 give (10, 11, 12) and
            // (12, 11, 13).
            const std::int64_t i = start + k;
            if (k % 2 == 0)
                visit(at(i), at(i + 1), at(i + 2));
            else
                visit(at(i + 1), at(i), at(i + 2));
        }
        start += length;
    }
}

/// True when the attribute's triangles stay inside its index array and name existing vertices.
bool trianglesFit(const Attrs::zePrimitiveAttr* attribute, const Gfx::zeIndexArray* indices, std::int32_t vertices)
{
    // The largest index is taken over the whole array, so an index outside the drawn range can
    // also make this false.
    return static_cast<std::int64_t>(attribute->getFirstIndex()) + static_cast<std::int64_t>(attribute->getElementCount()) <=
               indices->getIndexCount() &&
           indices->findMaxIndex() < vertices;
}

// The direction depends on the corner order, so strips rely on the swap in forEachTriangle for
// matching normals on neighbouring faces.
Math::zeVec3f faceNormal(const Gfx::zeVertexArray* vertices, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const Math::zeVec3f pa = vertices->getPosition(static_cast<std::int32_t>(a));
    Math::zeVec3f n = (vertices->getPosition(static_cast<std::int32_t>(b)) - pa)
                          .cross(vertices->getPosition(static_cast<std::int32_t>(c)) - pa);
    n.normalize();
    return n;
}

/// The accumulated vector made a unit vector across the normal; (0, 0, 1) when nothing is left.
Math::zeVec3f finishFrameVector(Math::zeVec3f v, Math::zeVec3f normal)
{
    normal.normalize();
    // Takes away the part of v along the normal, which must have unit length for this. With normal
    // (0, 0, 1), the vector (1, 0, 1) becomes (1, 0, 0).
    v -= normal * normal.dot(v);
    // The value of normalize is used as the length before scaling, so a sum that was zero or
    // parallel to the normal gets the fallback.
    return v.normalize() > 1e-6f ? v : Math::zeVec3f(0.0f, 0.0f, 1.0f);
}

} // namespace

// ---- splitting -------------------------------------------------------------------------------

bool zeVertexArrayHelper::split(zeGeometry* geometry)
{
    if (geometry == nullptr)
        return false;
    zeSmartPointer<Attrs::zeGeometryAttrList> pieces;
    pieces.adopt(Attrs::zeGeometryAttrList::_instantiateFromPool(getMemoryPool()));
    // The new sequence is collected apart while the geometry's own list is still being read.
    // Pieces take the place of the attribute they came from.
    std::vector<zeSmartPointer<Attrs::zeAttr>> entries;
    bool changed = false;
    bool done = true;
    for (std::int32_t i = 0; i < geometry->getGeometryAttrCount(); ++i)
    {
        Attrs::zeAttr* entry = geometry->getGeometryAttr(i);
        auto* attribute = Attrs::zeGeometryAttr::dynamicCast(entry);
        if (attribute == nullptr || !needsSplitting(attribute))
        {
            entries.emplace_back(entry);
            continue;
        }
        // The list is reused, and a failed split may have left some pieces in it.
        pieces->removeAll();
        if (!splitGeometryAndAppend(attribute, pieces))
        {
            // An attribute that cannot be split stays whole and the others are still handled, so a
            // false result can go with a changed geometry.
            done = false;
            entries.emplace_back(entry);
            continue;
        }
        for (std::int32_t p = 0; p < pieces->getCount(); ++p)
            entries.emplace_back(pieces->get(p));
        changed = true;
    }
    if (changed)
    {
        // The smart pointers in entries keep the attributes alive while the geometry's list is
        // empty.
        geometry->setGeometryAttrCount(0);
        for (const zeSmartPointer<Attrs::zeAttr>& entry : entries)
            geometry->addGeometryAttr(entry.get());
    }
    return done;
}

bool zeVertexArrayHelper::splitGeometryAndAppend(const Attrs::zeGeometryAttr* attribute, Attrs::zeGeometryAttrList* list)
{
    const Gfx::zeVertexArray* source = attribute->getVertexArray();
    if (source == nullptr || !attribute->isConsistent())
        return false;
    const std::vector<zeSplitBin> bins = binsOf(attribute);
    if (bins.empty())
    {
        Core::zeReportWarning("zeVertexArrayHelper: a triangle fan of more than 65534 vertices is not split");
        return false;
    }
    const Gfx::ZE_GFX_DRAW type = attribute->getPrimitiveType();
    const std::int32_t perPrimitive = Attrs::zePrimitiveAttr::getVerticesPerPrimitive(type);
    const Gfx::zeIndexArray* indices = attribute->getIndexArray();
    // Maps an old vertex number to its number in the current piece, with -1 for unused. One table
    // serves all pieces.
    std::vector<std::int32_t> remap(indices != nullptr ? static_cast<std::size_t>(source->getVertexCount()) : 0u, -1);
    for (const zeSplitBin& bin : bins)
    {
        zeSmartPointer<Attrs::zeGeometryAttr> piece = createGeometryAttr();
        if (piece == nullptr)
            return false;
        if (indices != nullptr)
        {
            // The vertices this piece uses, once each and in rising order. Indices 70000 5 70000 9
            // give 5 9 70000 and are rewritten as 2 0 2 1. There are never more of them than
            // bin.used, so the new numbers fit 16 bits.
            std::vector<std::uint32_t> distinct;
            for (const zeSplitRecord& record : bin.records)
                for (std::int64_t i = record.start; i < record.start + record.take; ++i)
                    distinct.push_back(indices->getIndex(static_cast<std::int32_t>(i)));
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            zeSmartPointer<Gfx::zeVertexArray> vertices =
                createVertexArray(source->getFormat(), static_cast<std::int32_t>(distinct.size()), source->getUsageFlags());
            if (vertices == nullptr ||
                !piece->configureIndexArray(static_cast<std::int32_t>(bin.used), indices->getUsageFlags(), Gfx::ZE_GFX_INDEX_16))
                return false;
            for (std::size_t d = 0; d < distinct.size(); ++d)
            {
                // A vertex used by several pieces is copied into each of them.
                copyVertices(vertices.get(), static_cast<std::int64_t>(d), source, distinct[d], 1);
                remap[distinct[d]] = static_cast<std::int32_t>(d);
            }
            std::int32_t next = 0;
            for (const zeSplitRecord& record : bin.records)
                for (std::int64_t i = record.start; i < record.start + record.take; ++i)
                    piece->getIndexArray()->setIndex(
                        next++, static_cast<std::uint32_t>(remap[indices->getIndex(static_cast<std::int32_t>(i))]));
            // Only the entries this piece touched are reset, which saves clearing the whole table
            // for each bin.
            for (std::uint32_t value : distinct)
                remap[value] = -1;
            vertices->finish();
            piece->getIndexArray()->finish();
            piece->setVertexArray(vertices.get());
        }
        else
        {
            zeSmartPointer<Gfx::zeVertexArray> vertices =
                createVertexArray(source->getFormat(), static_cast<std::int32_t>(bin.used), source->getUsageFlags());
            if (vertices == nullptr)
                return false;
            std::int64_t next = 0;
            for (const zeSplitRecord& record : bin.records)
            {
                // Records of a cut strip overlap, so the repeated vertices are simply copied into
                // both pieces.
                copyVertices(vertices.get(), next, source, record.start, record.take);
                next += record.take;
            }
            vertices->finish();
            piece->setVertexArray(vertices.get());
        }
        const bool listKind = perPrimitive > 0;
        // A list piece has its elements divided by the primitive size; a strip or fan piece has
        // one primitive per record, whose length is then set from take.
        const auto primitives = static_cast<std::uint32_t>(listKind ? bin.used / perPrimitive : static_cast<std::int64_t>(bin.records.size()));
        if (!piece->configurePrimitives(type, primitives, 0))
            return false;
        for (std::size_t k = 0; !listKind && k < bin.records.size(); ++k)
            piece->setPrimitiveLength(static_cast<std::int32_t>(k), static_cast<std::uint32_t>(bin.records[k].take));
        // Pieces are appended as they are finished, so after a false result the list may hold some
        // of them.
        list->append(piece.get());
    }
    return true;
}

// ---- edges -------------------------------------------------------------------------------------

zeSmartPointer<Attrs::zeGeometryAttr> zeVertexArrayHelper::extractEdges(const Attrs::zeGeometryAttr* attribute,
                                                                        float offset, float angle)
{
    if (attribute == nullptr || attribute->getVertexArray() == nullptr)
        return {};
    // These are local pointers, so reindexing leaves the attribute itself as it was.
    zeSmartPointer<Gfx::zeVertexArray> vertices = attribute->getVertexArray();
    zeSmartPointer<Gfx::zeIndexArray> indices = attribute->getIndexArray();
    // Edges are matched by vertex number, so neighbouring triangles must share vertices; with
    // three separate ones per triangle no edge would ever cancel.
    if (indices == nullptr && !reindexTriangles(attribute->getVertexArray(), vertices, indices))
        return {};
    if (!trianglesFit(attribute, indices, vertices->getVertexCount()))
        return {};
    // With a negative angle, triangles (0, 1, 2) and (2, 1, 3) toggle the edge 1-2 twice and leave
    // the four outer edges, which makes eight line vertices.
    zeEdgeSet edges(angle);
    // Declared outside the lambda so that it carries over from one triangle to the next. With a
    // negative angle it is stored but not compared.
    Math::zeVec3f normal(0.0f, 0.0f, 1.0f);
    const bool list = attribute->getPrimitiveType() == Gfx::ZE_GFX_DRAW_TRIANGLES;
    forEachTriangle(attribute, indices, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // A triangle of a list with a repeated corner keeps the last normal.
        if (angle >= 0 && (!list || (a != b && b != c && a != c)))
            normal = faceNormal(vertices, a, b, c);
        edges.toggle(a, b, normal);
        edges.toggle(b, c, normal);
        edges.toggle(c, a, normal);
    });
    std::int32_t count = 0;
    for (const zeEdgeSet::Edge& edge : edges.edges())
        count += edge.alive ? 2 : 0;
    // A closed surface without creases can end here. The caller gets the same null pointer as on a
    // failure.
    if (count == 0)
        return {};
    zeSmartPointer<Gfx::zeVertexArray> lines =
        createVertexArray(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kColors, count, 0);
    zeSmartPointer<Attrs::zeGeometryAttr> outline = createGeometryAttr();
    if (lines == nullptr || outline == nullptr ||
        !outline->configurePrimitives(Gfx::ZE_GFX_DRAW_LINES, static_cast<std::uint32_t>(count / 2), 0))
        return {};
    // The offset moves line ends along the vertex normals; without normals it has no effect.
    const bool normals = vertices->getFormat().hasNormals();
    std::int32_t next = 0;
    for (const zeEdgeSet::Edge& edge : edges.edges())
        for (std::uint32_t v : {edge.a, edge.b})
            if (edge.alive)
            {
                const auto source = static_cast<std::int32_t>(v);
                const Math::zeVec3f p = vertices->getPosition(source);
                lines->setPosition(next, normals ? p + vertices->getNormal(source) * offset : p);
                // The step to the next vertex comes here, after setPosition has used the same
                // number.
                lines->setColor(next++, 0xFF000000u);
            }
    lines->finish();
    outline->setVertexArray(lines.get());
    return outline;
}

// ---- tangent frames --------------------------------------------------------------------------

bool zeVertexArrayHelper::generateTangentsAndBinormals(Attrs::zeGeometryAttr* attribute, std::int32_t set)
{
    if (attribute == nullptr || attribute->getVertexArray() == nullptr || set < 0)
        return false;
    // Frames are summed per vertex, so triangles need shared vertices for their frames to blend. A
    // non-indexed attribute is therefore changed to an indexed one for good.
    if (attribute->getIndexArray() == nullptr)
    {
        zeSmartPointer<Gfx::zeVertexArray> vertices;
        zeSmartPointer<Gfx::zeIndexArray> indices;
        if (!reindexTriangles(attribute->getVertexArray(), vertices, indices))
            return false;
        vertices->setUsageFlags(vertices->getUsageFlags() | Gfx::ZE_GFX_USAGE_KEEP_DATA);
        attribute->setVertexArray(vertices.get());
        attribute->setIndexArray(indices.get());
    }
    Gfx::zeVertexArray* vertices = attribute->getVertexArray();
    const Gfx::zeVertexFormat format =
        vertices->getFormat() | Gfx::zeVertexFormat::kTangents | Gfx::zeVertexFormat::kBinormals;
    if (!vertices->reformat(format))
        return false;
    const Gfx::zeIndexArray* indices = attribute->getIndexArray();
    // The set counts from 0, so set 0 needs at least one set in the format. The attribute may
    // already be indexed and reformatted by now, even when this returns false.
    if (!format.hasPositions() || !format.hasNormals() || format.getTextureCoordSetCount() <= set ||
        !trianglesFit(attribute, indices, vertices->getVertexCount()))
        return false;

    zeSmartPointer<Math::zeVec3fList> tangents;
    zeSmartPointer<Math::zeVec3fList> binormals;
    tangents.adopt(Math::zeVec3fList::_instantiateFromPool(getMemoryPool()));
    binormals.adopt(Math::zeVec3fList::_instantiateFromPool(getMemoryPool()));
    if (tangents == nullptr || binormals == nullptr || tangents->setCount(vertices->getVertexCount()) != kSuccess ||
        binormals->setCount(vertices->getVertexCount()) != kSuccess)
        return false;
    // Both arrays hold running sums, one per vertex, and must start from zero.
    std::fill_n(tangents->getArray(), tangents->getCount(), Math::zeVec3f(0, 0, 0));
    std::fill_n(binormals->getArray(), binormals->getCount(), Math::zeVec3f(0, 0, 0));
    forEachTriangle(attribute, indices, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const std::int32_t corner[3] = {static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), static_cast<std::int32_t>(c)};
        const Math::zeVec3f pa = vertices->getPosition(corner[0]);
        const Math::zeVec3f d1 = vertices->getPosition(corner[1]) - pa;
        const Math::zeVec3f d2 = vertices->getPosition(corner[2]) - pa;
        const Math::zeVec2f ta = vertices->getTextureCoord(corner[0], set);
        const Math::zeVec2f t1 = vertices->getTextureCoord(corner[1], set) - ta;
        const Math::zeVec2f t2 = vertices->getTextureCoord(corner[2], set) - ta;
        // Per axis, the plane through (position, u, v) of the corners gives the derivatives of
        // the position along u and v; the texture area is the same for all three axes.
        const float area = t1.x * t2.y - t1.y * t2.x;
        // The negated comparison also catches NaN. The return skips this triangle only, and it
        // keeps a near-zero area out of the divisions below, where cross.x equals area.
        if (!(std::fabs(area) > 1e-6f))
            return;
        Math::zeVec3f tangent;
        Math::zeVec3f binormal;
        for (int axis = 0; axis < 3; ++axis)
        {
            // For d1 (2, 0, 0) with texture step (1, 0) and d2 (0, 3, 0) with step (0, 1), the x
            // axis gives the cross product (1, -2, 0) and so tangent x = 2. Over all axes the
            // tangent is (2, 0, 0) and the binormal (0, 3, 0).
            const Math::zeVec3f e1(d1[axis], t1.x, t1.y);
            const Math::zeVec3f e2(d2[axis], t2.x, t2.y);
            const Math::zeVec3f cross = e1.cross(e2);
            tangent[axis] = -cross.y / cross.x;
            binormal[axis] = -cross.z / cross.x;
        }
        for (std::int32_t v : corner)
        {
            // Added without normalizing, so a triangle whose position changes faster across the
            // texture weighs more.
            tangents->get(v) += tangent;
            binormals->get(v) += binormal;
        }
    });
    // Tangent and binormal are each made perpendicular to the normal, but not to one another. A
    // vertex that no triangle contributed to gets (0, 0, 1) for both.
    for (std::int32_t v = 0; v < vertices->getVertexCount(); ++v)
    {
        const Math::zeVec3f normal = vertices->getNormal(v);
        tangents->get(v) = finishFrameVector(tangents->get(v), normal);
        binormals->get(v) = finishFrameVector(binormals->get(v), normal);
    }
    // The binormals are set only if setting the tangents succeeded.
    return attribute->setTangents(tangents) && attribute->setBinormals(binormals);
}

} // namespace Qel::Sg
