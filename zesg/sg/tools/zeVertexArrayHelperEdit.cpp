// Degenerate triangles, compacting, flat normals, formats, and editing non-indexed triangle lists
// and strips.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Qel::Sg {

namespace {

using Gfx::zeVertexFormat;

// The mask caps the count of the old format, then include sets a floor that wins over the cap.
// With f 3, mask 1 and include 2 the result is max(min(3, 1), 2) = 2; with include 0 it is 1.
std::int32_t mergedCount(std::int32_t f, std::int32_t mask, std::int32_t include)
{
    return std::max(std::min(f, mask), include);
}

} // namespace

// ---- degenerate triangles and compacting ---------------------------------------------------

void zeVertexArrayHelper::removeDegenerate(Gfx::zeIndexArray* indices)
{
    if (indices == nullptr)
        return;
    // Compacts in place: kept never runs ahead of i, so no write lands on an index still to be
    // read. For 0 1 2, 2 2 3, 2 3 4 the middle triangle goes and six indices remain.
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i + 2 < indices->getIndexCount(); i += 3)
    {
        const std::uint32_t a = indices->getIndex(i);
        const std::uint32_t b = indices->getIndex(i + 1);
        const std::uint32_t c = indices->getIndex(i + 2);
        // Only repeated index numbers count as degenerate; different vertices at the same position
        // keep their triangle.
        if (a == b || b == c || a == c)
            continue;
        indices->setIndex(kept++, a);
        indices->setIndex(kept++, b);
        indices->setIndex(kept++, c);
    }
    indices->setIndexCount(kept);
    indices->finish();
}

// Drops degenerate triangles and then the vertices that no index names any more. It takes only
// lists drawn from index 0, since the in-place pass works through the index array from its
// beginning.
bool zeVertexArrayHelper::removeDegenerate(Attrs::zeGeometryAttr* attribute)
{
    if (attribute == nullptr || attribute->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLES ||
        attribute->getIndexArray() == nullptr || attribute->getVertexArray() == nullptr || attribute->getFirstIndex() != 0)
        return false;
    Gfx::zeIndexArray* indices = attribute->getIndexArray();
    const Gfx::zeVertexArray* old = attribute->getVertexArray();
    // Indices serve as subscripts into renumbered below, so the largest must name an existing
    // vertex before anything is changed.
    if (indices->findMaxIndex() >= old->getVertexCount())
        return false;
    removeDegenerate(indices);
    // Unused vertices go; the indices are renumbered to the vertices that stay.
    std::vector<std::int32_t> renumbered(static_cast<std::size_t>(old->getVertexCount()), -1);
    // Slots named by an index go from -1 to 0, and the next loop turns each 0 into its new number
    // in vertex order. Indices 5, 2, 7 give slot 2 the number 0, slot 5 the number 1 and slot 7
    // the number 2.
    for (std::int32_t i = 0; i < indices->getIndexCount(); ++i)
        renumbered[indices->getIndex(i)] = 0;
    std::int32_t used = 0;
    for (std::int32_t& slot : renumbered)
        if (slot == 0)
            slot = used++;
    zeSmartPointer<Gfx::zeVertexArray> vertices = createVertexArray(old->getFormat(), used, indices->getUsageFlags());
    if (vertices == nullptr ||
        !attribute->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>(indices->getIndexCount() / 3), 0))
        return false;
    for (std::int32_t v = 0; v < old->getVertexCount(); ++v)
        if (renumbered[static_cast<std::size_t>(v)] >= 0)
            copyVertices(vertices.get(), renumbered[static_cast<std::size_t>(v)], old, v, 1);
    // From here on the indices refer to the new vertex array, so it must follow them into the
    // attribute.
    for (std::int32_t i = 0; i < indices->getIndexCount(); ++i)
        indices->setIndex(i, static_cast<std::uint32_t>(renumbered[indices->getIndex(i)]));
    vertices->finish();
    attribute->setVertexArray(vertices.get());
    return true;
}

void zeVertexArrayHelper::removeDegenerate(zeGeometry* geometry)
{
    for (std::int32_t i = 0; geometry != nullptr && i < geometry->getGeometryAttrCount(); ++i)
        if (auto* attribute = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
            attribute != nullptr && attribute->getPrimitiveType() == Gfx::ZE_GFX_DRAW_TRIANGLES &&
            attribute->getIndexArray() != nullptr)
            removeDegenerate(attribute);
}

// Merges non-indexed triangle lists of equal vertex format. A geometry of a derived class is
// refused, as the test asks for the exact type. For the list A, X, B, C, where A and C share a
// format, B has another and X is no triangle list, the result is X, A with C's triangles, B.
bool zeVertexArrayHelper::compactGeometryAttr(zeGeometry* geometry)
{
    if (geometry == nullptr || !geometry->isOfExactType(zeGeometry::getClassMetaSafe()))
        return false;
    Attrs::zeAttrList* list = geometry->getGeometryAttrs();
    std::vector<zeSmartPointer<Attrs::zeAttr>> holding;
    bool done = true;
    // Each pass removes at least the entry at position 0, which is either held or becomes first,
    // so the loop ends.
    while (list->getCount() > 0)
    {
        // One group per pass: the triangle lists of the first one's format.
        zeSmartPointer<Attrs::zeGeometryAttr> first;
        std::vector<zeSmartPointer<Attrs::zeGeometryAttr>> others;
        for (std::int32_t i = 0; i < list->getCount();)
        {
            Attrs::zeAttr* entry = list->get(i);
            auto* triangles = Attrs::zeGeometryAttr::dynamicCast(entry);
            if (!isNonIndexed(triangles, Gfx::ZE_GFX_DRAW_TRIANGLES))
                holding.emplace_back(entry);
            else if (first == nullptr)
                first = triangles;
            else if (triangles->getVertexFormat() == first->getVertexFormat())
                others.emplace_back(triangles);
            else
            {
                // A triangle list of another format waits for a later pass. Only this branch
                // advances i, because a removal brings the next entry to position i.
                ++i;
                continue;
            }
            list->remove(i);
        }
        // The copy stands before the && so that it still runs for the remaining attributes after
        // one has failed.
        for (const zeSmartPointer<Attrs::zeGeometryAttr>& other : others)
            done = copyTriangles(other.get(), first.get(), nullptr) && done;
        if (first != nullptr)
            holding.emplace_back(first.get());
    }
    // Every entry returns, in holding order: attributes that are not triangle lists stay too.
    for (const zeSmartPointer<Attrs::zeAttr>& entry : holding)
        list->append(entry.get());
    return done;
}

// ---- normals and formats -------------------------------------------------------------------

bool zeVertexArrayHelper::createNormals(Attrs::zeGeometryAttr* attribute)
{
    // Deindexing gives each triangle three vertices of its own, which flat normals need: a vertex
    // shared by two faces could hold only one of their normals.
    if (attribute == nullptr || attribute->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLES || !deindex(attribute))
        return false;
    const Gfx::zeVertexArray* old = attribute->getVertexArray();
    // Existing normals are left as they are and count as success, though the attribute may have
    // been deindexed by now.
    if (old == nullptr || old->getFormat().hasNormals())
        return old != nullptr;
    const zeVertexFormat format = old->getFormat() | zeVertexFormat::kNormals;
    zeSmartPointer<Gfx::zeVertexArray> vertices = createVertexArray(format, old->getVertexCount(), 0);
    if (vertices == nullptr)
        return false;
    for (std::int32_t v = 0; v < old->getVertexCount(); ++v)
        Gfx::zeVertexArray::copyVertex(vertices.get(), v, old, v, old->getFormat());
    for (std::int32_t t = 0; 3 * t + 2 < old->getVertexCount(); ++t)
    {
        // The normal is the cross product of the two sides leaving the first corner: (0, 0, 0),
        // (1, 0, 0), (0, 1, 0) give (0, 0, 1). Swapping two corners turns it round.
        const Math::zeVec3f p0 = old->getPosition(3 * t);
        // A triangle of no area gets a zero normal.
        Math::zeVec3f normal = (old->getPosition(3 * t + 1) - p0).cross(old->getPosition(3 * t + 2) - p0);
        normal.normalize();
        for (std::int32_t c = 0; c < 3; ++c)
            vertices->setNormal(3 * t + c, normal);
    }
    vertices->finish();
    attribute->setVertexArray(vertices.get());
    return true;
}

bool zeVertexArrayHelper::forceFormat(Attrs::zeGeometryAttr* attribute, zeVertexFormat include, zeVertexFormat mask)
{
    if (attribute == nullptr || attribute->getVertexArray() == nullptr)
        return false;
    const Gfx::zeVertexArray* old = attribute->getVertexArray();
    const zeVertexFormat f = old->getFormat();
    // The counts are set apart from the flags, because they follow mergedCount and not a bitwise
    // combination.
    const zeVertexFormat wanted =
        ((f & mask) | include)
            .withTextureCoordSetCount(mergedCount(f.getTextureCoordSetCount(), mask.getTextureCoordSetCount(),
                                                  include.getTextureCoordSetCount()))
            .withBlendWeightCount(
                mergedCount(f.getBlendWeightCount(), mask.getBlendWeightCount(), include.getBlendWeightCount()))
            .withBlendIndexCount(
                mergedCount(f.getBlendIndexCount(), mask.getBlendIndexCount(), include.getBlendIndexCount()));
    if (wanted == f)
        return true;
    zeSmartPointer<Gfx::zeVertexArray> vertices = createVertexArray(wanted, old->getVertexCount(), old->getUsageFlags());
    if (vertices == nullptr)
        return false;
    // What the mask keeps of the old format, counts as the smaller of the two.
    const zeVertexFormat kept = zeVertexFormat::common(f, mask);
    // With three texture coordinate sets in the old format, a mask of one and an include of two,
    // the new array has two sets and one is copied.
    for (std::int32_t v = 0; v < old->getVertexCount(); ++v)
        Gfx::zeVertexArray::copyVertex(vertices.get(), v, old, v, kept);
    vertices->finish();
    attribute->setVertexArray(vertices.get());
    return true;
}

// ---- editing triangle lists ------------------------------------------------------------------

bool zeVertexArrayHelper::copyTriangles(const Attrs::zeGeometryAttr* source, Attrs::zeGeometryAttr* destination,
                                        const Core::zeUnsignedIntList* triangles)
{
    // A null list stands for all triangles of the source.
    if (!isNonIndexed(source, Gfx::ZE_GFX_DRAW_TRIANGLES) || !isNonIndexed(destination, Gfx::ZE_GFX_DRAW_TRIANGLES) ||
        source->getVertexArray() == nullptr || !listFits(triangles, vertexCountOf(source) / 3))
        return false;
    const Gfx::zeVertexArray* from = source->getVertexArray();
    const std::int32_t kept = vertexCountOf(destination);
    // Summed in 64 bits, so that the comparison with the largest 32-bit count does not itself
    // overflow.
    const std::int64_t added = triangles != nullptr ? 3 * static_cast<std::int64_t>(triangles->getCount()) : vertexCountOf(source);
    if (kept + added > 0x7fffffff)
        return false;
    // The result takes the source's format and usage flags, also for the vertices the destination
    // already had.
    zeSmartPointer<Gfx::zeVertexArray> vertices =
        createVertexArray(from->getFormat(), kept + static_cast<std::int32_t>(added), from->getUsageFlags());
    if (vertices == nullptr)
        return false;
    for (std::int32_t v = 0; v < kept; ++v)
        Gfx::zeVertexArray::copyVertex(vertices.get(), v, destination->getVertexArray(), v, from->getFormat());
    if (triangles == nullptr)
        copyVertices(vertices.get(), kept, from, 0, added);
    // Listed triangles follow in list order. With 6 vertices kept and the list 4, 0, source
    // vertices 12 to 14 go to 6 to 8 and vertices 0 to 2 go to 9 to 11, which makes four
    // triangles.
    for (std::int32_t i = 0; triangles != nullptr && i < triangles->getCount(); ++i)
        copyVertices(vertices.get(), kept + 3 * static_cast<std::int64_t>(i), from, 3 * static_cast<std::int64_t>(triangles->get(i)), 3);
    vertices->finish();
    // The destination changes only once the copying is done, so a failure before this point leaves
    // it as it was.
    destination->setVertexArray(vertices.get());
    return destination->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>((kept + added) / 3), 0);
}

bool zeVertexArrayHelper::deleteTriangles(Attrs::zeGeometryAttr* attribute, const Core::zeUnsignedIntList* triangles)
{
    if (!isNonIndexed(attribute, Gfx::ZE_GFX_DRAW_TRIANGLES) || triangles == nullptr || attribute->getVertexArray() == nullptr)
        return false;
    const std::int64_t count = attribute->getPrimitiveCount();
    const std::int64_t first = attribute->getFirstIndex();
    const Gfx::zeVertexArray* old = attribute->getVertexArray();
    if (first + 3 * count > old->getVertexCount() || !listFits(triangles, count))
        return false;
    // The kept triangles from vertex 0 on, so that primitives from offset 0 draw them.
    const std::int64_t keptTriangles = count - triangles->getCount();
    // The size relies on each listed triangle being named once: 4 triangles less 1 listed give
    // room for 9 vertices.
    zeSmartPointer<Gfx::zeVertexArray> vertices =
        createVertexArray(old->getFormat(), static_cast<std::int32_t>(3 * keptTriangles), old->getUsageFlags());
    if (vertices == nullptr)
        return false;
    std::int64_t next = 0;
    std::int32_t cursor = 0;
    // The cursor lives outside the loop and goes into each isListed call while t rises. With first
    // 6, 4 triangles and number 1 listed, vertices 6 to 8 and 12 to 17 move to 0 to 8. Vertices
    // outside the drawn range are dropped as well.
    for (std::int64_t t = 0; t < count; ++t)
        if (!isListed(triangles, static_cast<std::uint32_t>(t), cursor))
        {
            copyVertices(vertices.get(), next, old, first + 3 * t, 3);
            next += 3;
        }
    vertices->finish();
    attribute->setVertexArray(vertices.get());
    return attribute->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>(keptTriangles), 0);
}

// Builds a temporary attribute of the same format with count triangles and lets copyTriangles
// append it whole. The values of the new vertices are not set here.
bool zeVertexArrayHelper::appendTriangle(Attrs::zeGeometryAttr* attribute, std::int32_t count)
{
    // The upper bound keeps 3 * count within 32 bits.
    if (!isNonIndexed(attribute, Gfx::ZE_GFX_DRAW_TRIANGLES) || count < 0 || count > 0x7fffffff / 3)
        return false;
    zeSmartPointer<Attrs::zeGeometryAttr> added = createGeometryAttr();
    return added != nullptr && added->configureVertexArray(attribute->getVertexFormat(), 3 * count, 0) &&
           added->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>(count), 0) &&
           copyTriangles(added.get(), attribute, nullptr);
}

// Replaces one triangle by four, cut at a point on each side. The parameter first numbers a
// vertex, not a triangle, and must therefore be a multiple of three.
bool zeVertexArrayHelper::splitTriangle(Attrs::zeGeometryAttr* attribute, std::uint32_t first, float tA, float tB, float tC)
{
    if (!isNonIndexed(attribute, Gfx::ZE_GFX_DRAW_TRIANGLES) || attribute->getVertexArray() == nullptr || first % 3 != 0 ||
        static_cast<std::int64_t>(first) + 2 >= vertexCountOf(attribute))
        return false;
    const Gfx::zeVertexArray* old = attribute->getVertexArray();
    const std::int32_t count = old->getVertexCount();
    const auto p = static_cast<std::int32_t>(first);
    // Three vertices go and twelve come, a net gain of nine.
    zeSmartPointer<Gfx::zeVertexArray> vertices = createVertexArray(old->getFormat(), count + 9, old->getUsageFlags());
    if (vertices == nullptr)
        return false;
    // The other triangles close the gap and the new ones go to the end. With 9 vertices and first
    // 3, vertices 0 to 2 stay, 6 to 8 move to 3 to 5, base is 6 and the new vertices fill 6 to 17.
    copyVertices(vertices.get(), 0, old, 0, p);
    copyVertices(vertices.get(), p, old, p + 3, count - p - 3);
    // Corners P, Q, R and the points PQ, QR, RP on their sides, then the four triangles
    // (PQ, QR, RP), (PQ, Q, QR), (QR, R, RP), (RP, P, PQ).
    const std::int32_t base = count - 3;
    const auto b = static_cast<std::uint32_t>(base);
    // Written in the order PQ, QR, RP, the side points are themselves the first of the four
    // triangles, and they serve as the source for the copies below.
    interpolateVertex(old, vertices.get(), first, first + 1, b, tA, old->getFormat());
    interpolateVertex(old, vertices.get(), first + 1, first + 2, b + 1, tB, old->getFormat());
    interpolateVertex(old, vertices.get(), first + 2, first, b + 2, tC, old->getFormat());
    enum : std::int32_t { PQ = 0, QR = 1, RP = 2, P = 3, Q = 4, R = 5 };
    // Each group of three runs the same way round as P, Q, R, so the new triangles keep the facing
    // of the old one.
    const std::int32_t order[9] = {PQ, Q, QR, QR, R, RP, RP, P, PQ};
    for (std::int32_t i = 0; i < 9; ++i)
    {
        // Corners come from the old array, because the split triangle was not carried over. P, Q
        // and R count from 3, so subtracting P gives corner 0 to 2.
        if (order[i] >= P)
            copyVertices(vertices.get(), base + 3 + i, old, p + order[i] - P, 1);
        else
            copyVertices(vertices.get(), base + 3 + i, vertices.get(), base + order[i], 1);
    }
    vertices->finish();
    attribute->setVertexArray(vertices.get());
    return attribute->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>((count + 9) / 3), 0);
}

// ---- stitching strips --------------------------------------------------------------------------

bool zeVertexArrayHelper::stitchStrips(Attrs::zeGeometryAttr* strips, zeSmartPointer<Attrs::zeGeometryAttr>& output)
{
    if (strips == nullptr || strips->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS ||
        strips->getIndexArray() != nullptr || strips->getVertexArray() == nullptr)
        return false;
    // Nothing needs joining here, and output shares the input attribute instead of getting a copy.
    if (strips->getPrimitiveCount() < 2)
    {
        output = strips;
        return true;
    }
    struct Strip
    {
        std::int64_t start;
        std::int64_t length;
    };
    // Even strips at the front (the later first), odd ones after them in order; empty ones
    // draw nothing and are left out.
    std::vector<Strip> order;
    std::int64_t start = strips->getFirstIndex();
    for (std::uint32_t s = 0; s < strips->getPrimitiveCount(); ++s)
    {
        const std::int64_t length = strips->getPrimitiveLength(static_cast<std::int32_t>(s));
        // An even strip and its bridge of two take up an even number of vertices, so the strips up
        // to and including the first odd one start at even positions and keep their facing as they
        // are.
        if (length > 0 && length % 2 == 0)
            order.insert(order.begin(), {start, length});
        else if (length > 0)
            order.push_back({start, length});
        start += length;
    }
    const Gfx::zeVertexArray* from = strips->getVertexArray();
    // All strip vertices plus two for each bridge. Lengths 3, 4, 5 are ordered 4, 3, 5 and need 12
    // + 2 * 2 = 16.
    const std::int64_t total = start - strips->getFirstIndex() + 2 * (static_cast<std::int64_t>(order.size()) - 1);
    if (start > from->getVertexCount() || order.empty() || total > 0x7fffffff)
        return false;
    zeSmartPointer<Attrs::zeGeometryAttr> stitched = createGeometryAttr();
    zeSmartPointer<Gfx::zeVertexArray> vertices =
        createVertexArray(from->getFormat(), static_cast<std::int32_t>(total), from->getUsageFlags());
    if (stitched == nullptr || vertices == nullptr ||
        !stitched->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 1, 0))
        return false;
    std::int64_t next = 0;
    bool forwards = true;
    for (const Strip& strip : order)
    {
        // An odd strip that would start at an odd position is written backwards: the reversal and
        // the odd start each flip the facing and so cancel out. For lengths 4, 3, 5 the starts are
        // 0, 6 and 11, so only the last runs backwards, and a further strip would start at an even
        // position again.
        const bool even = strip.length % 2 == 0;
        const bool written = even || forwards;
        forwards = written ? even : true;
        // The bridge repeats the last vertex written and the first one the strip writes, so both
        // of its triangles are degenerate whichever way the strip runs.
        const std::int64_t firstWritten = written ? strip.start : strip.start + strip.length - 1;
        if (next > 0)
        {
            copyVertices(vertices.get(), next, vertices.get(), next - 1, 1);
            copyVertices(vertices.get(), next + 1, from, firstWritten, 1);
            next += 2;
        }
        for (std::int64_t k = 0; k < strip.length; ++k)
            copyVertices(vertices.get(), next++, from, written ? strip.start + k : strip.start + strip.length - 1 - k, 1);
    }
    vertices->finish();
    stitched->setVertexArray(vertices.get());
    stitched->setPrimitiveLength(0, static_cast<std::uint32_t>(total));
    // Assigned only on success, so a failure leaves the caller's pointer alone.
    output = stitched;
    return true;
}

} // namespace Qel::Sg
