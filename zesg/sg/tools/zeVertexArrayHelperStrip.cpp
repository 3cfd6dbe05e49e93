// Greedy stripification over the triangle adjacency graph.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Qel::Sg {

namespace {

// Stands for "no triangle" wherever a triangle number is stored: an open edge, the end of a bucket
// list, an empty bucket, or a strip that cannot go on. Real numbers start at 0, so it never
// clashes with one.
constexpr std::int32_t kNone = -1;

// Steps to the following corner or edge, wrapping from 2 to 0. Edge e runs from corner e to corner
// next(e).
constexpr std::int32_t next(std::int32_t e)
{
    return e == 2 ? 0 : e + 1;
}

// Steps back by one, wrapping from 0 to 2. Read as a corner, next2(e) is the one opposite edge e.
constexpr std::int32_t next2(std::int32_t e)
{
    return e == 0 ? 2 : e - 1;
}

// One input triangle, both a node of the adjacency graph and an entry of a doubly linked bucket
// list. Once fillBuckets() has run, it stays in a bucket until take() claims it, and degree names
// that bucket.
struct zeStripTriangle
{
    // neighbour[e] is the triangle across the edge from corner[e] to corner[next(e)]. Links are
    // mutual, since link() writes both sides together.
    std::int32_t neighbour[3];
    // Links of the bucket list, not the order within a strip, which is kept in _strips.
    std::int32_t prev;
    std::int32_t next;
    std::uint32_t corner[3];
    // The bucket the triangle is filed in. It lags behind free between take() and the refiling in
    // build(), and is 0 once the triangle is taken.
    std::int8_t degree;
    // Zero from the start for a triangle with a repeated corner, otherwise cleared when take()
    // claims it.
    std::uint8_t active;
    // Neighbours not yet in a strip, kept up to date as triangles are taken.
    std::int8_t free;

    // Finds the edge shared with the given triangle. Edge 2 is the answer whenever the other two
    // do not match, so the argument must be a real neighbour. If it lies across two edges, the
    // lower one is returned.
    std::int32_t edgeTo(std::int32_t triangle) const
    {
        return neighbour[0] == triangle ? 0 : (neighbour[1] == triangle ? 1 : 2);
    }
};

/// The working state of one stripification.
class zeStripifier
{
public:
    // The three steps must run in this order: link() searches the use lists that read() packs, and
    // fillBuckets() files by the degrees that link() counts. _firstUse has one entry more than
    // there are vertices so that _firstUse[v + 1] exists for the last vertex too.
    zeStripifier(const Gfx::zeIndexArray* indices, std::uint32_t triangleCount, std::uint32_t vertexCount)
        : _count(triangleCount), _triangles(std::make_unique_for_overwrite<zeStripTriangle[]>(triangleCount)),
          _remaining(vertexCount, 0), _firstUse(vertexCount + 1u, 0)
    {
        read(indices);
        link();
        fillBuckets();
    }

    /// Builds the strips and writes them as indices and lengths.
    void run(std::vector<std::uint32_t>& indices, std::vector<std::uint32_t>& lengths)
    {
        // Building drains the buckets, so one object serves one stripification: a second run would
        // find nothing to build and append the same strips again.
        build();
        emit(indices, lengths);
    }

private:
    void read(const Gfx::zeIndexArray* indices);
    void link();
    void fillBuckets();
    void build();
    void emit(std::vector<std::uint32_t>& indices, std::vector<std::uint32_t>& lengths) const;

    void pushBucket(std::int32_t t, std::int32_t degree);
    void unlinkBucket(std::int32_t t);
    std::int32_t takeBucketHead() const;
    void take(std::int32_t t);

    // Every field of a triangle is written when it is read in: the tables start uninitialised.
    std::size_t _count;
    std::unique_ptr<zeStripTriangle[]> _triangles;
    // How many triangles outside the strips still use each vertex: read() counts them up, build()
    // counts them down.
    std::vector<std::uint32_t> _remaining;
    // The triangles using vertex v are _uses[_firstUse[v]] ... _uses[_firstUse[v + 1] - 1]: each
    // the triangle times 4 plus the corner v is in it, and the vertex before v in the triangle.
    struct zeUse
    {
        std::uint32_t triangleAndCorner;
        std::uint32_t before;
    };
    std::vector<std::uint32_t> _firstUse;
    std::unique_ptr<zeUse[]> _uses;
    // List heads indexed by degree, which runs from 0 to 3.
    std::int32_t _buckets[4] = {kNone, kNone, kNone, kNone};
    // The strips, one after another, and where each ends in _strips.
    std::vector<std::int32_t> _strips;
    std::vector<std::size_t> _stripEnds;
};

void zeStripifier::read(const Gfx::zeIndexArray* indices)
{
    // The index array holds at least three indices per triangle (checked by the caller).
    const std::uint32_t* wide = const_cast<Gfx::zeIndexArray*>(indices)->getData32();
    const std::uint16_t* narrow = const_cast<Gfx::zeIndexArray*>(indices)->getData16();
    for (std::size_t t = 0; t < _count; ++t)
    {
        zeStripTriangle& triangle = _triangles[t];
        for (std::size_t c = 0; c < 3; ++c)
        {
            triangle.corner[c] = wide != nullptr ? wide[3 * t + c] : narrow[3 * t + c];
            triangle.neighbour[c] = kNone;
        }
        triangle.prev = triangle.next = kNone;
        triangle.degree = 0;
        const std::uint32_t* corner = triangle.corner;
        // A triangle with a repeated corner stays inactive, so the use counts, links and buckets
        // all pass it by and it is absent from the strips.
        triangle.active = corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2];
        if (triangle.active)
            for (std::uint32_t v : triangle.corner)
                ++_remaining[v];
    }
    // The per-vertex triangle lists, in input order, packed into one array.
    for (std::size_t v = 0; v < _remaining.size(); ++v)
        _firstUse[v + 1] = _firstUse[v] + _remaining[v];
    // For triangles (0,1,2) and (2,1,3) the counts are 1, 2, 2, 1 and _firstUse becomes 0, 1, 3,
    // 5, 6. The last entry, 6, is the total number of uses.
    _uses = std::make_unique_for_overwrite<zeUse[]>(_firstUse.back());
    // The next free slot of each vertex, kept apart because _firstUse must still mark where the
    // lists begin.
    std::vector<std::uint32_t> fill(_firstUse.begin(), _firstUse.end() - 1);
    for (std::size_t t = 0; t < _count; ++t)
        if (_triangles[t].active)
            for (std::int32_t c = 0; c < 3; ++c)
                _uses[fill[_triangles[t].corner[c]]++] = {static_cast<std::uint32_t>(t) << 2 | static_cast<std::uint32_t>(c),
                                                          _triangles[t].corner[next2(c)]};
}

// Pairs up edges that run in opposite directions. For (0,1,2) and (2,1,3), edge 1 of the first
// runs from 1 to 2. Among the uses of vertex 1, the second triangle has it at corner 1 with vertex
// 2 before it, so f is next2(1) = 0, its edge from 2 to 1.
void zeStripifier::link()
{
    for (std::size_t t = 0; t < _count; ++t)
    {
        zeStripTriangle& triangle = _triangles[t];
        if (!triangle.active)
            continue;
        for (std::int32_t e = 0; e < 3; ++e)
        {
            const std::uint32_t a = triangle.corner[e];
            const std::uint32_t b = triangle.corner[next(e)];
            for (std::uint32_t i = _firstUse[a]; triangle.neighbour[e] == kNone && i < _firstUse[a + 1]; ++i)
            {
                // Only an edge running the other way (b to a) joins two triangles of the same
                // facing; in u it is the edge that ends at a's corner.
                if (_uses[i].before != b)
                    continue;
                const auto u = static_cast<std::int32_t>(_uses[i].triangleAndCorner >> 2);
                const std::int32_t f = next2(static_cast<std::int32_t>(_uses[i].triangleAndCorner & 3u));
                zeStripTriangle& other = _triangles[static_cast<std::size_t>(u)];
                // An edge takes one partner at most. Where more than two triangles meet, the first
                // free match in input order is linked and a triangle left over keeps kNone.
                if (u != static_cast<std::int32_t>(t) && other.neighbour[f] == kNone)
                {
                    other.neighbour[f] = static_cast<std::int32_t>(t);
                    triangle.neighbour[e] = u;
                }
            }
            // The link may already have been made from the other side, in which case the search
            // above was skipped, so the field itself is tested.
            if (triangle.neighbour[e] != kNone)
                ++triangle.degree;
        }
    }
}

void zeStripifier::fillBuckets()
{
    for (std::size_t t = 0; t < _count; ++t)
    {
        _triangles[t].free = _triangles[t].degree;
        if (_triangles[t].active)
            pushBucket(static_cast<std::int32_t>(t), _triangles[t].degree);
    }
}

// Puts the triangle at the head of the list, so the latest one filed is the first one found. It
// leaves degree alone: the caller must make it equal to the bucket used, or a later unlinkBucket()
// would change the wrong head.
void zeStripifier::pushBucket(std::int32_t t, std::int32_t degree)
{
    zeStripTriangle& triangle = _triangles[static_cast<std::size_t>(t)];
    triangle.prev = kNone;
    triangle.next = _buckets[degree];
    if (triangle.next != kNone)
        _triangles[static_cast<std::size_t>(triangle.next)].prev = t;
    _buckets[degree] = t;
}

void zeStripifier::unlinkBucket(std::int32_t t)
{
    zeStripTriangle& triangle = _triangles[static_cast<std::size_t>(t)];
    // Without a predecessor the triangle is the head of its list, and only degree tells which list
    // that is.
    if (triangle.prev != kNone)
        _triangles[static_cast<std::size_t>(triangle.prev)].next = triangle.next;
    else
        _buckets[triangle.degree] = triangle.next;
    if (triangle.next != kNone)
        _triangles[static_cast<std::size_t>(triangle.next)].prev = triangle.prev;
    triangle.prev = triangle.next = kNone;
}

// Reports the triangle with the fewest free neighbours without removing it; take() does that.
// Starting with the most isolated triangles lowers the risk that they end up as strips of their
// own.
std::int32_t zeStripifier::takeBucketHead() const
{
    for (std::int32_t head : _buckets)
        if (head != kNone)
            return head;
    return kNone;
}

void zeStripifier::take(std::int32_t t)
{
    zeStripTriangle& triangle = _triangles[static_cast<std::size_t>(t)];
    triangle.active = 0;
    // Unlinking needs the old degree to find the bucket, so degree is cleared only afterwards.
    unlinkBucket(t);
    triangle.degree = 0;
    // Lowers only the free counts. The neighbours stay in their old buckets until build() looks at
    // them as candidates and refiles them.
    for (std::int32_t n : triangle.neighbour)
        if (n != kNone)
            --_triangles[static_cast<std::size_t>(n)].free;
}

// Grows one strip at a time, moving to the neighbour with the lowest score and starting again from
// a bucket when there is none. It stops when the buckets are empty, so each active triangle lands
// in exactly one strip.
void zeStripifier::build()
{
    _strips.reserve(_count);
    std::int32_t prev = kNone;
    std::int32_t following = kNone;
    std::int32_t position = 0;
    // Whether the last chosen turn needed a swap. It needs no reset for a new strip: the first
    // triangle has no penalties, so choosing its follower sets this to 0.
    std::int32_t swap = 0;
    for (;;)
    {
        std::int32_t cur = following;
        if (cur == kNone)
        {
            position = 0;
            cur = takeBucketHead();
            if (cur == kNone)
                break;
        }
        take(cur);
        zeStripTriangle& triangle = _triangles[static_cast<std::size_t>(cur)];

        // Penalties: A for leaving behind the corner with more remaining uses, B for a neighbour
        // that others could still reach, C for a turn that needs a swap.
        float penaltyA[3] = {0, 0, 0};
        float penaltyB[3] = {0, 0, 0};
        std::int32_t penaltyC[3] = {0, 0, 0};
        if (prev != kNone)
        {
            // The strip came in over edge j. Leaving over next(j) drops corner j, and leaving over
            // next2(j) drops corner next(j). With cj = 2 and cn = 5 the exit next(j) pays 1, which
            // favours keeping corner j; a tie charges both exits alike.
            const std::int32_t j = triangle.edgeTo(prev);
            const std::uint32_t cj = _remaining[triangle.corner[j]];
            const std::uint32_t cn = _remaining[triangle.corner[next(j)]];
            penaltyA[next(j)] = cj <= cn ? 1.0f : 0.0f;
            penaltyA[next2(j)] = cj >= cn ? 1.0f : 0.0f;
            penaltyB[next(j)] = 1.0f;
            const std::int32_t across = triangle.neighbour[next(j)];
            // The degree here is not yet refreshed after take(), so an untaken neighbour still
            // counts the current triangle and has at least 1, while a taken one has 0. The test
            // therefore asks whether the triangle across is still untaken.
            penaltyB[next2(j)] = across != kNone && _triangles[static_cast<std::size_t>(across)].degree > 0 ? 1.0f : 0.0f;
            // The exit that needs no repeated corner. With swap 0, position 1 and j = 1 it is (1 +
            // 1 + 1) % 3 = 0, which is next2(j); at an even position it is next(j).
            const std::int32_t straight = (j + 1 + position % 2 + swap) % 3;
            for (std::int32_t e = 0; e < 3; ++e)
                penaltyC[e] = e != straight && triangle.neighbour[e] != kNone && triangle.neighbour[e] != prev;
        }

        // Higher than any reachable score: a candidate has at most 2 free neighbours left and the
        // penalties add at most 3, so the first candidate is always accepted.
        float best = 10.0f;
        following = kNone;
        for (std::int32_t e = 0; e < 3; ++e)
        {
            const std::int32_t n = triangle.neighbour[e];
            if (n == kNone || n == prev || !_triangles[static_cast<std::size_t>(n)].active)
                continue;
            zeStripTriangle& candidate = _triangles[static_cast<std::size_t>(n)];
            const std::int32_t c = candidate.free;
            // take() has just lowered this count, so the candidate is moved to the matching bucket
            // even if it is not chosen.
            if (candidate.degree != c)
            {
                unlinkBucket(n);
                pushBucket(n, c);
                candidate.degree = static_cast<std::int8_t>(c);
            }
            // A neighbour with 1 free neighbour and penalties A and B scores 3 and beats one with
            // 2 free neighbours and penalties B and C, which scores 4. On a tie the lower edge
            // wins.
            const float score = static_cast<float>(c) + penaltyA[e] + penaltyB[e] + static_cast<float>(penaltyC[e]);
            if (score < best)
            {
                best = score;
                following = n;
                swap = penaltyC[e];
            }
        }

        _strips.push_back(cur);
        ++position;
        for (std::uint32_t v : triangle.corner)
            --_remaining[v];
        if (following == kNone)
        {
            // The end is exclusive and doubles as the beginning of the next strip.
            _stripEnds.push_back(_strips.size());
            prev = kNone;
        }
        else
            prev = cur;
    }
}

void zeStripifier::emit(std::vector<std::uint32_t>& indices, std::vector<std::uint32_t>& lengths) const
{
    // An upper bound: a strip of n triangles needs at most 2n indices when every inner triangle
    // repeats a corner, and 3 when n is 1.
    indices.reserve(_strips.size() * 2 + _stripEnds.size() * 2);
    lengths.reserve(_stripEnds.size());
    std::size_t begin = 0;
    for (std::size_t end : _stripEnds)
    {
        const std::size_t before = indices.size();
        const std::size_t n = end - begin;
        const auto at = [this, begin](std::size_t m) -> const zeStripTriangle& {
            return _triangles[static_cast<std::size_t>(_strips[begin + m])];
        };
        const auto id = [this, begin](std::size_t m) { return _strips[begin + m]; };
        if (n == 1)
            indices.insert(indices.end(), {at(0).corner[0], at(0).corner[1], at(0).corner[2]});
        else
        {
            // Turns the first triangle so that the edge shared with the second comes last. This
            // only rotates its corners, so the facing is kept.
            std::int32_t e = at(0).edgeTo(id(1));
            indices.insert(indices.end(), {at(0).corner[next2(e)], at(0).corner[e], at(0).corner[next(e)]});
            // Parity of the corners repeated so far. Each repeat shifts the strip's alternation by
            // one, and state is combined with odd to allow for that.
            std::int32_t state = 0;
            for (std::size_t m = 1; m + 1 < n; ++m)
            {
                const zeStripTriangle& t = at(m);
                e = t.edgeTo(id(m - 1));
                const auto odd = static_cast<std::int32_t>(m % 2);
                // Where the turn does not follow the strip's alternation, a repeated corner swaps it.
                if (t.neighbour[next(e)] == id(m + 1))
                {
                    // The exit needs corner next(e) to be the index just before the new corner. If
                    // the strip ends in a, b and a must be kept, repeating it gives a, b, a, c:
                    // the triangle a, b, a has no area and the next one uses b, a, c.
                    if ((odd ^ state) == 1)
                    {
                        indices.push_back(t.corner[next(e)]);
                        state ^= 1;
                    }
                }
                else if (((1 - odd) ^ state) == 1)
                {
                    indices.push_back(t.corner[e]);
                    state ^= 1;
                }
                indices.push_back(t.corner[next2(e)]);
            }
            // The last triangle has no exit to prepare for, so the corner opposite its entry edge
            // completes it.
            e = at(n - 1).edgeTo(id(n - 2));
            indices.push_back(at(n - 1).corner[next2(e)]);
        }
        // The length counts indices, repeated corners included, not triangles.
        lengths.push_back(static_cast<std::uint32_t>(indices.size() - before));
        begin = end;
    }
}

/// The largest of the first `count` indices (which exist), read at their width.
std::uint32_t largestIndex(const Gfx::zeIndexArray* indices, std::size_t count)
{
    // The cast only serves to reach the data pointers; nothing is written through them.
    auto* array = const_cast<Gfx::zeIndexArray*>(indices);
    std::uint32_t largest = 0;
    if (const std::uint32_t* wide = array->getData32())
        for (std::size_t i = 0; i < count; ++i)
            largest = std::max(largest, wide[i]);
    else if (const std::uint16_t* narrow = array->getData16())
        for (std::size_t i = 0; i < count; ++i)
            largest = std::max<std::uint32_t>(largest, narrow[i]);
    return largest;
}

} // namespace

// Turns an indexed triangle list into strips over the same vertices. False means that the input
// does not qualify or the result could not be set up, and output is then left untouched. With no
// primitives or no vertices, output becomes the input itself and the result is true.
bool zeVertexArrayHelper::strip(Attrs::zeGeometryAttr* input, zeSmartPointer<Attrs::zeGeometryAttr>& output)
{
    if (input == nullptr || input->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLES)
        return false;
    Gfx::zeVertexArray* vertices = input->getVertexArray();
    if (input->getPrimitiveCount() == 0 || vertices == nullptr || vertices->getVertexCount() == 0)
    {
        output = input;
        return true;
    }
    const Gfx::zeIndexArray* source = input->getIndexArray();
    const auto vertexCount = static_cast<std::uint32_t>(vertices->getVertexCount());
    // The product is formed in 64 bits because three times a large count would wrap in 32. The
    // count test must come before largestIndex(), which reads three indices per triangle, and the
    // range test protects the tables that zeStripifier indexes by vertex.
    if (source == nullptr || static_cast<std::uint64_t>(input->getPrimitiveCount()) * 3 > static_cast<std::uint64_t>(source->getIndexCount()) ||
        largestIndex(source, 3 * static_cast<std::size_t>(input->getPrimitiveCount())) >= vertexCount)
        return false;

    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> lengths;
    zeStripifier(source, input->getPrimitiveCount(), vertexCount).run(indices, lengths);

    zeSmartPointer<Attrs::zeGeometryAttr> strips = createGeometryAttr();
    const auto count = static_cast<std::int32_t>(indices.size());
    // 16-bit indices cannot name the vertices past 65535, however few the indices.
    const bool wide = count >= 65535 || vertexCount > 65536;
    if (strips == nullptr ||
        !strips->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, static_cast<std::uint32_t>(lengths.size()), 0) ||
        !strips->configureIndexArray(count, 0, wide ? Gfx::ZE_GFX_INDEX_32 : Gfx::ZE_GFX_INDEX_16))
        return false;
    for (std::size_t s = 0; s < lengths.size(); ++s)
        strips->setPrimitiveLength(static_cast<std::int32_t>(s), lengths[s]);
    Gfx::zeIndexArray* written = strips->getIndexArray();
    // With only degenerate triangles there are no strips and count is 0, so there is nothing to
    // copy.
    if (wide && count > 0)
        std::memcpy(written->getData32(), indices.data(), indices.size() * sizeof(std::uint32_t));
    else if (!wide)
        for (std::int32_t i = 0; i < count; ++i)
            written->getData16()[i] = static_cast<std::uint16_t>(indices[static_cast<std::size_t>(i)]);
    written->finish();
    // The strips index the input's own vertex array, since stripping changes only the order in
    // which vertices are named.
    strips->setVertexArray(vertices);
    vertices->finish();
    output = strips;
    return true;
}

} // namespace Qel::Sg
