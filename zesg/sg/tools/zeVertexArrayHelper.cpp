/*
 * Rewrites the vertex and index arrays of geometry attributes: it expands indexed vertices, welds
 * equal ones into an indexed form, and moves triangle strips into plain triangle lists. The
 * operations share one pattern: check the input, build a new array from the helper's pool, fill
 * it, call finish on it, and only then hand it to the attribute, so an early failure leaves the
 * attribute alone. Strip editing rests on a table of strip start positions and on sorted lists of
 * strip numbers that are walked with a cursor. The geometry-wide methods apply the attribute-wide
 * ones in turn and stop at the first failure.
 */
#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeVertexArrayHelper)

namespace {

using Gfx::zeVertexFormat;

/// The parts of a vertex that welding compares: runs of floats and runs of bytes (colours and
/// blend indices), as byte offsets into the vertex.
struct zeVertexRuns
{
    struct Run
    {
        // Byte offset of the run's first value from the start of the vertex.
        std::int32_t offset;
        // Number of floats in a float run, of bytes in a byte run.
        std::int32_t count;
    };
    // The capacities match the constructor, which makes seven addFloats calls and two addBytes
    // calls. Another component needs a larger array as well as another call.
    Run floats[7];
    Run bytes[2];
    std::int32_t floatRuns = 0;
    std::int32_t byteRuns = 0;

    explicit zeVertexRuns(zeVertexFormat format)
    {
        addFloats(format, Gfx::ZE_GFX_COMPONENT_POSITION, 3);
        addFloats(format, Gfx::ZE_GFX_COMPONENT_NORMAL, 3);
        addFloats(format, Gfx::ZE_GFX_COMPONENT_BLEND_WEIGHT, 1);
        addFloats(format, Gfx::ZE_GFX_COMPONENT_TEXTURE_COORD, 2);
        addFloats(format, Gfx::ZE_GFX_COMPONENT_EXTRA, 1);
        addFloats(format, Gfx::ZE_GFX_COMPONENT_TANGENT, 3);
        addFloats(format, Gfx::ZE_GFX_COMPONENT_BINORMAL, 3);
        addBytes(format, Gfx::ZE_GFX_COMPONENT_COLOR, 4);
        addBytes(format, Gfx::ZE_GFX_COMPONENT_BLEND_INDEX, 1);
    }

    void addFloats(zeVertexFormat format, Gfx::ZE_GFX_COMPONENT component, std::int32_t perValue)
    {
        // Components the format lacks add no run. The values of one component are taken to lie one
        // after another from value 0 on, so two texture coordinate sets become a single run of 2 *
        // 2 = 4 floats.
        const std::int32_t values = format.getComponentCount(component);
        if (values > 0)
            floats[floatRuns++] = {format.getOffset(component, 0), values * perValue};
    }
    void addBytes(zeVertexFormat format, Gfx::ZE_GFX_COMPONENT component, std::int32_t perValue)
    {
        const std::int32_t values = format.getComponentCount(component);
        if (values > 0)
            bytes[byteRuns++] = {format.getOffset(component, 0), values * perValue};
    }

    static float floatAt(const std::uint8_t* vertex, std::int32_t offset)
    {
        float value;
        // Copying the bytes avoids reading a float through a pointer of another type or at an
        // unaligned address.
        std::memcpy(&value, vertex + offset, sizeof(value));
        return value;
    }

    bool equal(const std::uint8_t* a, const std::uint8_t* b) const
    {
        for (std::int32_t r = 0; r < floatRuns; ++r)
            for (std::int32_t i = 0; i < floats[r].count; ++i)
            {
                const std::int32_t offset = floats[r].offset + 4 * i;
                // Written as a negated equality so that a NaN, which is not even equal to itself,
                // ends the comparison as different.
                if (!(floatAt(a, offset) == floatAt(b, offset)))
                    return false;
            }
        for (std::int32_t r = 0; r < byteRuns; ++r)
            if (std::memcmp(a + bytes[r].offset, b + bytes[r].offset, static_cast<std::size_t>(bytes[r].count)) != 0)
                return false;
        return true;
    }

    /// A hash that agrees with equal(): -0 hashes as 0.
    std::uint32_t hash(const std::uint8_t* vertex) const
    {
        std::uint32_t h = 2166136261u;
        const auto mix = [&h](std::uint32_t value) { h = (h ^ value) * 16777619u; };
        for (std::int32_t r = 0; r < floatRuns; ++r)
            for (std::int32_t i = 0; i < floats[r].count; ++i)
            {
                const float value = floatAt(vertex, floats[r].offset + 4 * i);
                // 0 and -0 compare equal but differ in their bits. Without this case they could
                // land in different slots and never be welded.
                mix(value == 0.0f ? 0u : std::bit_cast<std::uint32_t>(value));
            }
        for (std::int32_t r = 0; r < byteRuns; ++r)
            for (std::int32_t i = 0; i < bytes[r].count; ++i)
                mix(vertex[bytes[r].offset + i]);
        // The caller masks off all but the low bits to pick a slot, so the high bits are folded
        // into them here.
        return h ^ (h >> 15);
    }
};

const std::uint8_t* vertexAt(const Gfx::zeVertexArray* array, std::int64_t vertex)
{
    // The 64-bit vertex number makes the product 64-bit too, so the byte offset of a large array
    // doesn't overflow an int.
    return array->getData() + vertex * array->getVertexSize();
}

/// The first vertex of every strip (and, last, the end of the strips), from the first index on;
/// empty when a strip runs past the vertices.
std::vector<std::int64_t> stripStarts(const Attrs::zeGeometryAttr* strips, std::int32_t vertices)
{
    const std::uint32_t count = strips->getPrimitiveCount();
    // One entry more than there are strips, so the length of strip s is starts[s + 1] - starts[s]
    // for the last one too. Lengths 4 and 3 from first index 0 give 0, 4, 7. With no strips the
    // table still has one entry, which keeps an empty table free to mean failure.
    std::vector<std::int64_t> starts(count + 1u);
    std::int64_t start = strips->getFirstIndex();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        starts[i] = start;
        start += strips->getPrimitiveLength(static_cast<std::int32_t>(i));
    }
    starts[count] = start;
    // The running total is 64-bit, so adding up lengths can't wrap around and slip under this
    // limit. Callers copy raw vertex ranges on the strength of this one check.
    if (start > vertices)
        starts.clear();
    return starts;
}

} // namespace

// ---- vertices ----------------------------------------------------------------------------------

bool zeVertexArrayHelper::isCompatible(zeVertexFormat a, zeVertexFormat b)
{
    constexpr std::uint32_t flags = zeVertexFormat::kPositions | zeVertexFormat::kNormals | zeVertexFormat::kColors;
    // The mask leaves the bits that a has and b lacks. If a has positions and normals and b only
    // positions, the normal bit remains and the answer is false. The test has a direction:
    // swapping a and b can change the result.
    return (a.getBits() & flags & ~b.getBits()) == 0 && a.getExtraValueCount() <= b.getExtraValueCount() &&
           a.getBlendWeightCount() <= b.getBlendWeightCount() && a.getBlendIndexCount() <= b.getBlendIndexCount() &&
           a.getTextureCoordSetCount() <= b.getTextureCoordSetCount();
}

bool zeVertexArrayHelper::copyVertex(const Gfx::zeVertexArray* source, Gfx::zeVertexArray* destination,
                                     std::int32_t sourceIndex, std::int32_t destinationIndex, zeVertexFormat format)
{
    // The two argument orders differ: here the source comes first, there the destination does.
    return Gfx::zeVertexArray::copyVertex(destination, destinationIndex, source, sourceIndex, format);
}

bool zeVertexArrayHelper::interpolateVertex(const Gfx::zeVertexArray* source, Gfx::zeVertexArray* destination,
                                            std::uint32_t a, std::uint32_t b, std::uint32_t destinationIndex, float t,
                                            zeVertexFormat format)
{
    // The larger of the two source indices stands for both. The indices are unsigned, so there is
    // no negative case to test.
    if (source == nullptr || destination == nullptr || std::max(a, b) >= static_cast<std::uint32_t>(source->getVertexCount()) ||
        destinationIndex >= static_cast<std::uint32_t>(destination->getVertexCount()))
        return false;
    const auto va = static_cast<std::int32_t>(a);
    const auto vb = static_cast<std::int32_t>(b);
    const auto vd = static_cast<std::int32_t>(destinationIndex);
    // t is not clamped: 0 gives x, 1 gives y, 0.5 the midpoint, and values outside that range
    // extrapolate. Each component is computed from both source vertices before it is written, so
    // the destination may be one of them. Blend weights, blend indices, tangents and binormals are
    // not written.
    const auto blend = [t](const auto& x, const auto& y) { return x + (y - x) * t; };
    if (format.hasPositions())
        destination->setPosition(vd, blend(source->getPosition(va), source->getPosition(vb)));
    if (format.hasNormals())
    {
        // Opposite normals blend to nothing: a short fixed normal stands in rather than a NaN.
        Math::zeVec3f normal = blend(source->getNormal(va), source->getNormal(vb));
        normal.normalize();
        if (normal.length() < 1.17549435e-38f)
            normal = Math::zeVec3f(0.0f, 0.0f, 0.1f);
        destination->setNormal(vd, normal);
    }
    if (format.hasColors())
        destination->setColor(vd, blend(source->getColorAsFloats(va), source->getColorAsFloats(vb)));
    for (std::int32_t set = 0; set < format.getTextureCoordSetCount(); ++set)
        destination->setTextureCoord(vd, set, blend(source->getTextureCoord(va, set), source->getTextureCoord(vb, set)));
    for (std::int32_t value = 0; value < format.getExtraValueCount(); ++value)
        destination->setExtraValue(vd, value, blend(source->getExtraValue(va, value), source->getExtraValue(vb, value)));
    return true;
}

// ---- indexing ----------------------------------------------------------------------------------

bool zeVertexArrayHelper::deindex(Attrs::zeGeometryAttr* attribute)
{
    if (attribute == nullptr)
        return false;
    Gfx::zeIndexArray* indices = attribute->getIndexArray();
    const Gfx::zeVertexArray* old = attribute->getVertexArray();
    // Without indices there is nothing to do, which counts as success; indices without vertices
    // can't be resolved and fail.
    if (indices == nullptr || old == nullptr)
        return indices == nullptr;
    // Checked before anything is created, because copyVertices does no range check of its own.
    if (indices->findMaxIndex() >= old->getVertexCount())
        return false;
    zeSmartPointer<Gfx::zeVertexArray> vertices =
        createVertexArray(old->getFormat(), indices->getIndexCount(), indices->getUsageFlags());
    if (vertices == nullptr)
        return false;
    // Vertex i of the new array is the one that index i named, so indices 0, 1, 2, 2, 1, 3 over
    // four vertices give six vertices. Positions in the index array become positions in the vertex
    // array, which is why the primitive settings need no change.
    for (std::int32_t i = 0; i < indices->getIndexCount(); ++i)
        copyVertices(vertices.get(), i, old, indices->getIndex(i), 1);
    vertices->finish();
    // The old arrays are not used from here on, since the attribute may give up its references to
    // them.
    attribute->setVertexArray(vertices.get());
    attribute->setIndexArray(nullptr);
    return true;
}

bool zeVertexArrayHelper::deindex(zeGeometry* geometry)
{
    bool done = geometry != nullptr;
    // The loop ends at the first failure. Attributes handled before it stay de-indexed.
    for (std::int32_t i = 0; done && i < geometry->getGeometryAttrCount(); ++i)
        if (auto* attribute = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i)))
            done = deindex(attribute) && done;
    return done;
}

bool zeVertexArrayHelper::reindexTriangles(const Gfx::zeVertexArray* input, zeSmartPointer<Gfx::zeVertexArray>& vertices,
                                           zeSmartPointer<Gfx::zeIndexArray>& indices)
{
    if (input == nullptr)
        return false;
    const std::int32_t n = input->getVertexCount();
    const zeVertexRuns runs(input->getFormat());
    // Open addressing over the positions of the kept vertices; at most half full.
    const std::size_t slots = std::bit_ceil(static_cast<std::size_t>(n) * 2u + 2u);
    // Each entry is a position in kept, not an input vertex number; -1 marks a free slot.
    std::vector<std::int32_t> table(slots, -1);
    // Input numbers of the distinct vertices, in rising order. Input A, B, A, C gives kept 0, 1, 3
    // and remap 0, 1, 0, 2.
    std::vector<std::int32_t> kept;
    std::vector<std::uint32_t> remap(static_cast<std::size_t>(n));
    kept.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
    {
        const std::uint8_t* vertex = vertexAt(input, i);
        std::size_t slot = runs.hash(vertex) & (slots - 1u);
        // Steps past slots held by different vertices, wrapping at the end of the table. A vertex
        // with a NaN doesn't even match an identical copy, so it walks on to a free slot and is
        // kept separately.
        while (table[slot] >= 0 && !runs.equal(vertexAt(input, kept[static_cast<std::size_t>(table[slot])]), vertex))
            slot = (slot + 1u) & (slots - 1u);
        if (table[slot] < 0)
        {
            table[slot] = static_cast<std::int32_t>(kept.size());
            kept.push_back(i);
        }
        remap[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(table[slot]);
    }
    zeSmartPointer<Gfx::zeVertexArray> welded =
        createVertexArray(input->getFormat(), static_cast<std::int32_t>(kept.size()), input->getUsageFlags());
    zeSmartPointer<Gfx::zeIndexArray> index;
    index.adopt(Gfx::zeIndexArray::_instantiateFromPool(getMemoryPool()));
    // The index width follows the input count n, not the smaller welded count. Below 65536 the
    // largest possible index is 65534.
    if (welded == nullptr || index == nullptr ||
        !index->configure(n, input->getUsageFlags(), n < 65536 ? Gfx::ZE_GFX_INDEX_16 : Gfx::ZE_GFX_INDEX_32))
        return false;
    for (std::size_t j = 0; j < kept.size(); ++j)
        copyVertices(welded.get(), static_cast<std::int64_t>(j), input, kept[j], 1);
    for (std::int32_t i = 0; i < n; ++i)
        index->setIndex(i, remap[static_cast<std::size_t>(i)]);
    welded->finish();
    index->finish();
    // The outputs are assigned only after every step that can fail, so a caller's pointers keep
    // their old values on failure.
    vertices = welded;
    indices = index;
    return true;
}

bool zeVertexArrayHelper::reindex(zeGeometry* geometry)
{
    bool done = geometry != nullptr;
    for (std::int32_t i = 0; done && i < geometry->getGeometryAttrCount(); ++i)
    {
        auto* attribute = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
        // Attributes that are already indexed or have no vertices are passed over and don't count
        // as failures.
        if (attribute == nullptr || attribute->getIndexArray() != nullptr || vertexCountOf(attribute) == 0)
            continue;
        zeSmartPointer<Gfx::zeVertexArray> vertices;
        zeSmartPointer<Gfx::zeIndexArray> indices;
        done = reindexTriangles(attribute->getVertexArray(), vertices, indices);
        if (done)
        {
            // The index array has one entry per old vertex, in the old order, so the attribute's
            // primitive ranges still select the same corners.
            attribute->setVertexArray(vertices.get());
            attribute->setIndexArray(indices.get());
        }
    }
    return done;
}

// ---- strips ------------------------------------------------------------------------------------

bool zeVertexArrayHelper::copyStripsToTriangle(const Attrs::zeGeometryAttr* strips, Attrs::zeGeometryAttr* triangles,
                                               const Core::zeUnsignedIntList* list)
{
    // isNonIndexed also rejects a null attribute, so it has to come before the calls made through
    // the pointers.
    if (!isNonIndexed(strips, Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS) || strips->getVertexArray() == nullptr ||
        !isNonIndexed(triangles, Gfx::ZE_GFX_DRAW_TRIANGLES) || !listFits(list, strips->getPrimitiveCount()))
        return false;
    const std::vector<std::int64_t> starts = stripStarts(strips, vertexCountOf(strips));
    if (starts.empty())
        return false;
    const Gfx::zeVertexArray* source = strips->getVertexArray();
    std::int64_t added = 0;
    std::int32_t cursor = 0;
    for (std::uint32_t s = 0; s < strips->getPrimitiveCount(); ++s)
        if (isListed(list, s, cursor))
            added += 3 * std::max<std::int64_t>(0, starts[s + 1] - starts[s] - 2);
    const std::int32_t kept = vertexCountOf(triangles);
    // Vertex counts are 32-bit, so the 64-bit sum is tested before it is narrowed.
    if (kept + added > 0x7fffffff)
        return false;
    zeSmartPointer<Gfx::zeVertexArray> vertices =
        createVertexArray(source->getFormat(), kept + static_cast<std::int32_t>(added), source->getUsageFlags());
    if (vertices == nullptr)
        return false;
    // The old triangles may have another vertex format, so they go through the converting copy one
    // by one. The strip vertices below already have the new array's format and can be copied as
    // raw bytes.
    for (std::int32_t v = 0; v < kept; ++v)
        Gfx::zeVertexArray::copyVertex(vertices.get(), v, triangles->getVertexArray(), v, vertices->getFormat());
    std::int64_t next = kept;
    // The cursor only moves forward, so the second pass over the strips has to start it again at
    // 0.
    cursor = 0;
    for (std::uint32_t s = 0; s < strips->getPrimitiveCount(); ++s)
    {
        if (!isListed(list, s, cursor))
            continue;
        for (std::int64_t k = 0; starts[s] + k + 2 < starts[s + 1]; ++k)
        {
            // Odd triangles of a strip run the other way round: reversing them keeps the facing.
            const std::int64_t first = starts[s] + k;
            // Vertices 0 to 3 give the triangles 0, 1, 2 and 3, 2, 1.
            const std::int64_t corners[3] = {first, first + 1, first + 2};
            for (std::int32_t c = 0; c < 3; ++c)
                copyVertices(vertices.get(), next++, source, corners[k % 2 == 0 ? c : 2 - c], 1);
        }
    }
    vertices->finish();
    triangles->setVertexArray(vertices.get());
    // next now counts the vertices kept from before as well as the new ones, so the primitive
    // count covers the old triangles too.
    return triangles->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, static_cast<std::uint32_t>(next / 3), 0);
}

bool zeVertexArrayHelper::deleteStrips(Attrs::zeGeometryAttr* strips, const Core::zeUnsignedIntList* list)
{
    if (!isNonIndexed(strips, Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS) || strips->getVertexArray() == nullptr ||
        !listFits(list, strips->getPrimitiveCount()))
        return false;
    const std::vector<std::int64_t> starts = stripStarts(strips, vertexCountOf(strips));
    if (starts.empty())
        return false;
    std::vector<std::uint32_t> keptLengths;
    std::int64_t keptVertices = 0;
    std::int32_t cursor = 0;
    for (std::uint32_t s = 0; s < strips->getPrimitiveCount(); ++s)
        if (!isListed(list, s, cursor))
        {
            // An unlisted strip of length 0 is recorded here although it has no vertices to copy,
            // so the strip keeps its place in the count.
            keptLengths.push_back(static_cast<std::uint32_t>(starts[s + 1] - starts[s]));
            keptVertices += starts[s + 1] - starts[s];
        }
    const Gfx::zeVertexArray* source = strips->getVertexArray();
    zeSmartPointer<Gfx::zeVertexArray> vertices =
        createVertexArray(source->getFormat(), static_cast<std::int32_t>(keptVertices), source->getUsageFlags());
    if (vertices == nullptr)
        return false;
    std::int64_t next = 0;
    cursor = 0;
    for (std::uint32_t s = 0; s < strips->getPrimitiveCount(); ++s)
        if (!isListed(list, s, cursor) && starts[s + 1] > starts[s])
        {
            // A strip is contiguous and the formats agree, so it moves as one block. Deleting the
            // middle one of strips with lengths 4, 3, 5 moves vertices 7 to 11 to position 4.
            copyVertices(vertices.get(), next, source, starts[s], starts[s + 1] - starts[s]);
            next += starts[s + 1] - starts[s];
        }
    vertices->finish();
    strips->setVertexArray(vertices.get());
    if (!strips->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, static_cast<std::uint32_t>(keptLengths.size()), 0))
        return false;
    // The lengths are set after configurePrimitives has established how many strips there are.
    for (std::size_t i = 0; i < keptLengths.size(); ++i)
        strips->setPrimitiveLength(static_cast<std::int32_t>(i), keptLengths[i]);
    return true;
}

bool zeVertexArrayHelper::unStripGeometry(zeGeometry* geometry, std::int32_t limit)
{
    if (geometry == nullptr)
        return false;
    // New lists wait here until the loop is over, so the loop neither visits them nor has its
    // attribute count changed by them.
    std::vector<zeSmartPointer<Attrs::zeGeometryAttr>> created;
    bool done = true;
    for (std::int32_t i = 0; done && i < geometry->getGeometryAttrCount(); ++i)
    {
        auto* strips = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(i));
        // A geometry attribute of another class arrives here as null, which isNonIndexed turns
        // down as well.
        if (!isNonIndexed(strips, Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS))
            continue;
        zeSmartPointer<Core::zeUnsignedIntList> list;
        list.adopt(Core::zeUnsignedIntList::_instantiateFromPool(getMemoryPool()));
        for (std::uint32_t s = 0; s < strips->getPrimitiveCount(); ++s)
            if (static_cast<std::int64_t>(strips->getPrimitiveLength(static_cast<std::int32_t>(s))) - 2 < limit)
                list->append(s);
        if (list->getCount() == 0)
            continue;
        zeSmartPointer<Attrs::zeGeometryAttr> triangles = createGeometryAttr();
        // The new attribute must be a triangle list before copyStripsToTriangle accepts it. The
        // copy comes before the deletion, which discards the vertices it reads.
        done = triangles != nullptr && triangles->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 0, 0) &&
               copyStripsToTriangle(strips, triangles.get(), list.get()) && deleteStrips(strips, list.get());
        if (!done)
            break;
        created.push_back(triangles);
        if (strips->getPrimitiveCount() == 0)
            geometry->removeGeometryAttr(i--);
    }
    // This runs after a failure as well: the strips behind these lists have already been deleted,
    // and without this step their triangles would be lost.
    for (const zeSmartPointer<Attrs::zeGeometryAttr>& triangles : created)
        geometry->addGeometryAttr(triangles.get());
    return done;
}

// ---- helpers -----------------------------------------------------------------------------------

void zeVertexArrayHelper::copyVertices(Gfx::zeVertexArray* destination, std::int64_t to, const Gfx::zeVertexArray* source,
                                       std::int64_t from, std::int64_t count)
{
    // One size serves both arrays, so they must have the same vertex format. Ranges are the
    // caller's to check, and they must not overlap, as memcpy requires.
    const std::int64_t size = source->getVertexSize();
    if (count > 0)
        std::memcpy(destination->getData() + to * size, source->getData() + from * size,
                    static_cast<std::size_t>(count * size));
}

bool zeVertexArrayHelper::isListed(const Core::zeUnsignedIntList* list, std::uint32_t value, std::int32_t& cursor)
{
    if (list == nullptr)
        return true;
    // The cursor stops at the first entry not below value and stays there on a match. With the
    // list 2, 5 it rests on 2 for values 0 to 2, then on 5 for 3 to 5. A whole pass thus reads the
    // list once, but a falling value would be missed.
    while (cursor < list->getCount() && list->get(cursor) < value)
        ++cursor;
    return cursor < list->getCount() && list->get(cursor) == value;
}

bool zeVertexArrayHelper::listFits(const Core::zeUnsignedIntList* list, std::int64_t count)
{
    // The last entry of a sorted list is its largest, so it answers for the rest. An empty list
    // fits any count, even 0.
    return list == nullptr || list->getCount() == 0 || list->get(list->getCount() - 1) < count;
}

bool zeVertexArrayHelper::isNonIndexed(const Attrs::zeGeometryAttr* attribute, Gfx::ZE_GFX_DRAW type)
{
    return attribute != nullptr && attribute->getPrimitiveType() == type && attribute->getIndexArray() == nullptr;
}

std::int32_t zeVertexArrayHelper::vertexCountOf(const Attrs::zeGeometryAttr* attribute)
{
    // The attribute itself must not be null; a missing vertex array counts as empty.
    return attribute->getVertexArray() != nullptr ? attribute->getVertexArray()->getVertexCount() : 0;
}

zeSmartPointer<Gfx::zeVertexArray> zeVertexArrayHelper::createVertexArray(zeVertexFormat format, std::int32_t count,
                                                                           std::uint32_t usageFlags) const
{
    zeSmartPointer<Gfx::zeVertexArray> vertices;
    vertices.adopt(Gfx::zeVertexArray::_instantiateFromPool(getMemoryPool()));
    // When configuring fails, the smart pointer lets go of the array on return, so callers only
    // have to test for null.
    if (vertices == nullptr || !vertices->configure(format, count, usageFlags))
        return {};
    return vertices;
}

zeSmartPointer<Attrs::zeGeometryAttr> zeVertexArrayHelper::createGeometryAttr() const
{
    zeSmartPointer<Attrs::zeGeometryAttr> attribute;
    attribute.adopt(Attrs::zeGeometryAttr::_instantiateFromPool(getMemoryPool()));
    // The result may be null when the pool gives nothing, and it has no primitives configured yet;
    // unStripGeometry sees to both.
    return attribute;
}

} // namespace Qel::Sg
