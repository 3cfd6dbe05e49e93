/*
 * Simplifies a triangle mesh by collapsing its cheapest edge again and again, and stores the
 * result so that it can be refined by appending vertices and faces. setGeometryAttr() turns
 * geometry into triangles with 16-bit indices; generate() checks them, runs a Simplifier over them
 * and replaces the member arrays with its output. The Simplifier sums weighted plane quadrics per
 * vertex, keys edges by the error at their target point and records the order of removal, which
 * write() reverses. After a file read, postFileRead() empties the core if isConsistent() finds
 * that generated arrays disagree.
 */
#include <zesg/sg/deform/zeMultiResolutionMeshCore.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMultiResolutionMeshCore, Gfx::zeVertexArray, Gfx::zeIndexArray, Core::zeUnsignedShortList)
ZE_DEFINE_FIELDS(zeMultiResolutionMeshCore)

namespace {

using Math::zeVec3f;

// The key of a collapse that would turn a face over. It sorts such an edge behind cheaper ones but
// does not forbid it: collapse() still takes it when nothing cheaper is left.
constexpr float kMaxCost = 3.4028235e38f;
// Stands for no vertex, face or edge. It lies above the 16-bit vertex range, so comparing it with
// a face corner finds no match.
constexpr std::uint32_t kNone = 0xffffffffu;
// Vertex and face numbers of the progressive arrays are 16-bit.
constexpr std::uint32_t kMaxVertices = 65536;
// How much more a border's square plane weighs than a face of its length squared.
constexpr double kBorderWeight = 100;

/// The symmetric 4 × 4 quadric a², ab, ac, ad, b², bc, bd, c², cd, d².
using Quadric = std::array<double, 10>;

// Adding quadrics adds their errors: the sum, evaluated at a point, is the weighted squared
// distance to the planes of both operands.
Quadric operator+(const Quadric& a, const Quadric& b)
{
    Quadric sum;
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] = a[i] + b[i];
    return sum;
}

// Computes the quadratic form of (x, y, z, 1). Off-diagonal terms are stored once and so count
// twice here. For the plane z = 0 with weight 1 only q[7] is 1, and the point (0, 0, 2) gives 4,
// its squared distance.
double evaluate(const Quadric& q, const zeVec3f& p)
{
    const double x = p.x, y = p.y, z = p.z;
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
           2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

/// The point of least error, or false when the quadric's 3 × 3 part does not invert.
bool minimise(const Quadric& q, zeVec3f& point)
{
    const double a = q[0], b = q[1], c = q[2], d = q[4], e = q[5], f = q[7];
    const double det = a * (d * f - e * e) - b * (b * f - e * c) + c * (b * e - d * c);
    // The determinant grows with the cube of the entries, so the limit does too and the test is
    // independent of the mesh's scale. Parallel planes, as on a flat region, give a determinant of
    // 0 and no single best point. The negated comparison also rejects NaN.
    const double scale = std::fabs(a) + std::fabs(d) + std::fabs(f);
    if (!(std::fabs(det) > 1e-12 * scale * scale * scale))
        return false;
    // Cramer's rule for A x = -(ad, bd, cd).
    const double r0 = -q[3], r1 = -q[6], r2 = -q[8];
    const double x = (r0 * (d * f - e * e) - b * (r1 * f - e * r2) + c * (r1 * e - d * r2)) / det;
    const double y = (a * (r1 * f - e * r2) - r0 * (b * f - e * c) + c * (b * r2 - r1 * c)) / det;
    const double z = (a * (d * r2 - r1 * e) - b * (b * r2 - r1 * c) + r0 * (b * e - d * c)) / det;
    // Narrowing to float can overflow, so the stored values are what is tested. On that failure
    // the point has already been overwritten, and the caller has to set it again.
    point = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// Removes the first match by moving the last element into its place, so the order of the list is
// not kept. A value that is absent changes nothing.
template <class T>
void eraseValue(std::vector<T>& values, T value)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
        {
            values[i] = values.back();
            values.pop_back();
            return;
        }
}

/// The edge collapse of generate(): the records of the mesh, a min-heap of edges on their cost
/// that keeps each edge's slot in the edge, and the lists of removed vertices and faces.
class Simplifier
{
public:
    Simplifier(const Gfx::zeVertexArray& input, const Gfx::zeIndexArray& indices, const float* weights, bool merge,
               bool optimal)
        : _format(input.getFormat()), _merge(merge), _optimal(optimal),
          _planeWeight(static_cast<double>(weights[zeMultiResolutionMeshCore::WEIGHT_AREA]) *
                       weights[zeMultiResolutionMeshCore::WEIGHT_POSITION])
    {
        const auto count = static_cast<std::uint32_t>(input.getVertexCount());
        // Each merge retires two vertices and adds one, so n vertices allow at most n - 1 merges
        // and 2n slots suffice: 100 vertices get room for 200. Where the cap applies instead,
        // collapse() stops merging before the slots run out.
        const std::uint32_t room = merge ? std::min(2 * count, kMaxVertices) : count;
        _work.adopt(Gfx::zeVertexArray::_instantiate());
        _ready = _work->configure(_format, static_cast<std::int32_t>(room), 0);
        if (!_ready)
            return;
        // Fills the input's slots only; writeMergedVertex() fills those behind them. Slot v here
        // and _vertices[v] describe the same vertex throughout.
        std::memcpy(_work->getData(), input.getData(), static_cast<std::size_t>(count) * _format.getVertexSize());
        _vertices.resize(count);
        for (std::uint32_t v = 0; v < count; ++v)
            _vertices[v].position = input.getPosition(static_cast<std::int32_t>(v));
        _liveVertices = count;
        buildFaces(indices);
    }

    bool ready() const { return _ready; }
    void collapse(std::uint32_t minFaces, std::uint32_t minVertices);
    /// Writes the progressive arrays; false when out of memory.
    bool write(Gfx::zeVertexArray& vertices, Gfx::zeIndexArray& indices, Core::zeUnsignedShortList& proxy,
               Core::zeUnsignedShortList& folder, std::uint16_t& coarseVertices) const;
    std::uint32_t liveFaces() const { return _liveFaces; }

private:
    struct Vertex
    {
        zeVec3f position;
        Quadric quadric{};
        // The live faces that have this vertex as a current corner, each listed once.
        std::vector<std::uint32_t> faces;
        // The edges that end here. They must all be in the heap whenever they are rekeyed.
        std::vector<std::uint32_t> edges;
        // The vertex this one was collapsed into; kNone while it is live. write() turns it into
        // the proxy entry.
        std::uint32_t parent = kNone;
        bool live = true;
    };
    struct Face
    {
        // The current corners, which moveFaces() re-points as vertices collapse.
        std::array<std::uint32_t, 3> corner;
        // The input's corners, never re-pointed, because the output stores the mesh at full
        // detail.
        std::array<std::uint32_t, 3> original;
        // The vertex whose removal made the face vanish, or kNone for a live face.
        std::uint32_t folding = kNone;
        bool live = true;
        bool has(std::uint32_t v) const { return corner[0] == v || corner[1] == v || corner[2] == v; }
    };
    struct Edge
    {
        // The lower vertex number first, an order moveEdges() restores when it re-points an end.
        std::array<std::uint32_t, 2> vertex;
        float key = 0;
        // The slot in _heap, kept current by each heap operation so that any edge can be removed
        // or rekeyed without a search. It is 0 when the edge is not in the heap.
        std::uint32_t heapPosition = 0;
        // For substitution, the index in `vertex` of the end that survives.
        std::uint8_t which = 0;
        // Starts at 1 for the face that creates the edge. Only the value 1, a border, is told
        // apart from the others.
        std::uint8_t faceCount = 1;
        // For merging, the position the new vertex will take.
        zeVec3f optimal;
    };

    // Builds faces, edges, quadrics and heap in that dependency order: border planes need final
    // face counts, and costs need final quadrics.
    void buildFaces(const Gfx::zeIndexArray& indices);
    void addEdge(std::uint32_t a, std::uint32_t b, std::unordered_map<std::uint64_t, std::uint32_t>& known);
    void addPlane(const Face& face);
    void addBorderPlanes(const Face& face, const std::unordered_map<std::uint64_t, std::uint32_t>& known);
    void addQuadric(std::uint32_t v, const zeVec3f& n, float d, double weight);
    // The cross product of two sides, not normalised, so its length is twice the face's area. The
    // corner `moved` is taken to be at `target`; kNone moves no corner.
    zeVec3f normalOf(const Face& face, std::uint32_t moved, const zeVec3f& target) const;
    bool flips(std::uint32_t v, const zeVec3f& target, std::uint32_t targetId) const;
    // The quadric error of both ends at the target, or kMaxCost if moving either end there flips a
    // face. An end that is itself the target does not move and is not tested.
    float cost(std::uint32_t u, std::uint32_t w, const zeVec3f& target, std::uint32_t targetId) const;
    void computeCandidate(Edge& edge) const;
    std::uint32_t findEdge(std::uint32_t v, std::uint32_t other) const;
    std::uint32_t otherEnd(const Edge& edge, std::uint32_t v) const { return edge.vertex[0] == v ? edge.vertex[1] : edge.vertex[0]; }
    // Takes a live face out of its corners' lists and records which vertex removed it. The corners
    // must still be those the lists were built from.
    void vanish(std::uint32_t face, std::uint32_t folding);
    void moveFaces(std::uint32_t from, std::uint32_t to);
    void moveEdges(std::uint32_t from, std::uint32_t to, bool checkDuplicates);
    void collapseBySubstitution(const Edge& edge);
    void collapseByMerging(const Edge& edge);
    void writeMergedVertex(std::uint32_t slot, std::uint32_t u, std::uint32_t w, const zeVec3f& position);

    // The heap: slot 0 unused, entries in slots 1 ... size - 1.
    bool less(std::uint32_t a, std::uint32_t b) const { return _edges[_heap[a]].key < _edges[_heap[b]].key; }
    void swapSlots(std::uint32_t a, std::uint32_t b);
    void siftUp(std::uint32_t slot);
    void siftDown(std::uint32_t slot);
    // Repairs the heap after the key in one slot changed in either direction; at most one of the
    // two sifts has work to do.
    void restore(std::uint32_t slot);
    void insert(std::uint32_t edge);
    std::uint32_t extractMin();
    void remove(std::uint32_t edge);
    // Recomputes the edge's target and cost and moves it to its new place. The edge must be in the
    // heap, since slot 0 holds no edge to sift.
    void rekey(std::uint32_t edge)
    {
        computeCandidate(_edges[edge]);
        restore(_edges[edge].heapPosition);
    }

    Gfx::zeVertexFormat _format;
    bool _merge;
    bool _optimal;
    double _planeWeight;
    bool _ready = false;
    zeSmartPointer<Gfx::zeVertexArray> _work;
    std::vector<Vertex> _vertices;
    std::vector<Face> _faces;
    std::vector<Edge> _edges;
    // Starts with the unused slot 0, so that the parent of slot s is s / 2 and its children are 2s
    // and 2s + 1. A size of 1 therefore means empty.
    std::vector<std::uint32_t> _heap{0};
    // In order of removal, as is _removedFaces. write() reverses both lists, so this order decides
    // the final numbering.
    std::vector<std::uint32_t> _removedVertices;
    std::vector<std::uint32_t> _removedFaces;
    std::uint32_t _liveVertices = 0;
    std::uint32_t _liveFaces = 0;
};

// ---- records --------------------------------------------------------------------------------

void Simplifier::buildFaces(const Gfx::zeIndexArray& indices)
{
    const std::uint32_t count = static_cast<std::uint32_t>(indices.getIndexCount()) / 3;
    _faces.reserve(count);
    std::unordered_map<std::uint64_t, std::uint32_t> known;
    known.reserve(3 * static_cast<std::size_t>(count));
    for (std::uint32_t k = 0; k < count; ++k)
    {
        Face face;
        for (int c = 0; c < 3; ++c)
            face.corner[c] = face.original[c] = indices.getIndex(static_cast<std::int32_t>(3 * k + c));
        const auto id = static_cast<std::uint32_t>(_faces.size());
        // For corners (4, 4, 7) the face goes to 4 and 7; for (4, 7, 7) the last corner is skipped
        // because it equals the second.
        for (int c = 0; c < 3; ++c)
            // A corner repeated in the triangle holds the face once.
            if (c == 0 || (face.corner[c] != face.corner[0] && (c == 1 || face.corner[c] != face.corner[1])))
                _vertices[face.corner[c]].faces.push_back(id);
        _faces.push_back(face);
        addEdge(face.corner[0], face.corner[1], known);
        addEdge(face.corner[1], face.corner[2], known);
        addEdge(face.corner[2], face.corner[0], known);
        addPlane(face);
    }
    // A second pass, because an edge's face count is final only when all faces have been added. In
    // the first pass an inner edge would still look like a border to its first face.
    for (const Face& face : _faces)
        addBorderPlanes(face, known);
    _liveFaces = count;
    // Costs read the summed quadrics of both ends and the faces around them, so no edge can be
    // keyed before all planes are in.
    for (std::uint32_t e = 0; e < _edges.size(); ++e)
    {
        computeCandidate(_edges[e]);
        insert(e);
    }
}

void Simplifier::addEdge(std::uint32_t a, std::uint32_t b, std::unordered_map<std::uint64_t, std::uint32_t>& known)
{
    // A triangle with a repeated corner has no edge between the two.
    if (a == b)
        return;
    const std::uint32_t low = std::min(a, b), high = std::max(a, b);
    // The ordered pair makes both directions meet in one entry: the edge 5 to 2 in one face and 2
    // to 5 in its neighbour both give low 2, high 5.
    const std::uint64_t key = (static_cast<std::uint64_t>(low) << 32) | high;
    // The number stored for a new edge is the size before the push, which is the index the edge
    // receives below.
    if (const auto [found, added] = known.emplace(key, static_cast<std::uint32_t>(_edges.size())); !added)
    {
        const std::uint32_t faces = _edges[found->second].faceCount;
        // Holds at 255 rather than wrapping, since a count that came round to 1 would pass for a
        // border.
        _edges[found->second].faceCount = static_cast<std::uint8_t>(faces < 255 ? faces + 1 : faces);
        return;
    }
    Edge edge;
    edge.vertex = {low, high};
    _vertices[low].edges.push_back(static_cast<std::uint32_t>(_edges.size()));
    _vertices[high].edges.push_back(static_cast<std::uint32_t>(_edges.size()));
    _edges.push_back(edge);
}

// Adds the weighted square of the plane n · p + d = 0, in the order of the Quadric entries. With n
// of unit length the error is a squared distance.
void Simplifier::addQuadric(std::uint32_t v, const zeVec3f& n, float d, double weight)
{
    const double a = n.x, b = n.y, c = n.z, e = d;
    const Quadric plane = {a * a, a * b, a * c, a * e, b * b, b * c, b * e, c * c, c * e, e * e};
    for (std::size_t i = 0; i < plane.size(); ++i)
        _vertices[v].quadric[i] += weight * plane[i];
}

void Simplifier::addPlane(const Face& face)
{
    const zeVec3f& p0 = _vertices[face.corner[0]].position;
    const zeVec3f& p1 = _vertices[face.corner[1]].position;
    const zeVec3f& p2 = _vertices[face.corner[2]].position;
    const zeVec3f e1 = p1 - p0, e2 = p2 - p0;
    const float base = e1.length();
    // The height is the part of e2 at right angles to e1. With p0 (0, 0, 0), p1 (2, 0, 0) and p2
    // (1, 3, 0) the base is 2, the part along e1 is (1, 0, 0), the height is 3 and the area is 3.
    // A base of 0 would divide by zero.
    const float height = base != 0 ? (e2 - e1 * (e1.dot(e2) / e1.length2())).length() : 0;
    const double weight = 0.5 * static_cast<double>(height) * base * _planeWeight;
    zeVec3f n;
    n.makeNormal(p0, p1, p2);
    // Each corner gets the full weight rather than a third, so a face counts again for every
    // corner that is merged.
    for (std::uint32_t v : face.corner)
        addQuadric(v, n, -n.dot(p1), weight);
}

// An edge of one face is a border (of the surface, or a seam where the vertices split): the
// plane through it square to the face keeps it in place, or the mesh would shrink away from it.
void Simplifier::addBorderPlanes(const Face& face, const std::unordered_map<std::uint64_t, std::uint32_t>& known)
{
    zeVec3f normal = normalOf(face, kNone, {});
    for (int c = 0; c < 3; ++c)
    {
        const std::uint32_t a = face.corner[c], b = face.corner[(c + 1) % 3];
        if (a == b)
            continue;
        const auto found = known.find((static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b));
        if (found == known.end() || _edges[found->second].faceCount != 1)
            continue;
        const zeVec3f along = _vertices[b].position - _vertices[a].position;
        zeVec3f square = along.cross(normal);
        // The cross product vanishes when the face has no area or the edge no length; there is
        // then no direction to hold the border in.
        if (square.normalize() == 0)
            continue;
        // A border edge of length 2 weighs 100 · 4 = 400 times _planeWeight. Both ends receive it,
        // so moving either one off the border is expensive.
        const double weight = kBorderWeight * along.length2() * _planeWeight;
        const float d = -square.dot(_vertices[a].position);
        addQuadric(a, square, d, weight);
        addQuadric(b, square, d, weight);
    }
}

// ---- costs ----------------------------------------------------------------------------------

zeVec3f Simplifier::normalOf(const Face& face, std::uint32_t moved, const zeVec3f& target) const
{
    zeVec3f p[3];
    for (int c = 0; c < 3; ++c)
        p[c] = face.corner[c] == moved ? target : _vertices[face.corner[c]].position;
    return (p[1] - p[0]).cross(p[2] - p[0]);
}

// Tells whether moving v to the target turns over, or flattens to no area, a face around it. Faces
// that hold targetId are left out because they vanish in the collapse; with kNone, as in merging,
// none is left out.
bool Simplifier::flips(std::uint32_t v, const zeVec3f& target, std::uint32_t targetId) const
{
    const zeVec3f& from = _vertices[v].position;
    for (std::uint32_t f : _vertices[v].faces)
    {
        const Face& face = _faces[f];
        if (face.has(targetId))
            continue;
        const zeVec3f before = normalOf(face, v, from);
        // A face without area has no side to flip to.
        if (before.length2() == 0)
            continue;
        if (before.dot(normalOf(face, v, target)) <= 0)
            return true;
    }
    return false;
}

float Simplifier::cost(std::uint32_t u, std::uint32_t w, const zeVec3f& target, std::uint32_t targetId) const
{
    if ((u != targetId && flips(u, target, targetId)) || (w != targetId && flips(w, target, targetId)))
        return kMaxCost;
    return static_cast<float>(evaluate(_vertices[u].quadric + _vertices[w].quadric, target));
}

// Chooses where the collapse would go and what it costs, and stores both in the edge. It reads the
// current quadrics, positions and faces, so it has to run again whenever those of an end change.
void Simplifier::computeCandidate(Edge& edge) const
{
    const std::uint32_t u = edge.vertex[0], w = edge.vertex[1];
    if (!_merge)
    {
        const float keepU = cost(u, w, _vertices[u].position, u);
        const auto keepW = static_cast<float>(evaluate(_vertices[u].quadric + _vertices[w].quadric, _vertices[w].position));
        // A tie goes to w: costs of 3 and 1, or 2 and 2, give which = 1, while 1 and 3 give 0. If
        // keeping u flips a face, which stays 0 and the key is kMaxCost.
        edge.which = keepU != kMaxCost && !(keepU < keepW) ? 1 : 0;
        edge.key = edge.which == 0 ? keepU : keepW;
        return;
    }
    const zeVec3f midpoint = (_vertices[u].position + _vertices[w].position) * 0.5f;
    // The midpoint replaces whatever minimise() may have left behind on failure. Ends at (0, 0, 0)
    // and (2, 0, 0) give (1, 0, 0).
    if (!_optimal || !minimise(_vertices[u].quadric + _vertices[w].quadric, edge.optimal))
        edge.optimal = midpoint;
    edge.key = cost(u, w, edge.optimal, kNone);
}

// ---- heap -----------------------------------------------------------------------------------

void Simplifier::swapSlots(std::uint32_t a, std::uint32_t b)
{
    std::swap(_heap[a], _heap[b]);
    _edges[_heap[a]].heapPosition = a;
    _edges[_heap[b]].heapPosition = b;
}

void Simplifier::siftUp(std::uint32_t slot)
{
    // Stops at slot 1, the root. Equal keys do not swap.
    while (slot > 1 && less(slot, slot / 2))
    {
        swapSlots(slot, slot / 2);
        slot /= 2;
    }
}

void Simplifier::siftDown(std::uint32_t slot)
{
    const auto size = static_cast<std::uint32_t>(_heap.size());
    for (;;)
    {
        const std::uint32_t left = 2 * slot, right = left + 1;
        std::uint32_t next = 0;
        // Picks the smaller child that is below the slot's key: with 5 above children 3 and 2 it
        // takes the right one, since putting 3 on top would leave 2 beneath it. If only the right
        // child is smaller, the second branch takes it.
        if (left < size && less(left, slot))
            next = right < size && less(right, left) ? right : left;
        else if (right < size && less(right, slot))
            next = right;
        // Slot 0 is no slot's child, so 0 can mean that the heap order already holds.
        if (next == 0)
            return;
        swapSlots(slot, next);
        slot = next;
    }
}

void Simplifier::restore(std::uint32_t slot)
{
    if (slot > 1 && less(slot, slot / 2))
        siftUp(slot);
    else
        siftDown(slot);
}

void Simplifier::insert(std::uint32_t edge)
{
    _edges[edge].heapPosition = static_cast<std::uint32_t>(_heap.size());
    _heap.push_back(edge);
    siftUp(_edges[edge].heapPosition);
}

// Needs a heap that is not empty, which the loop in collapse() checks.
std::uint32_t Simplifier::extractMin()
{
    const std::uint32_t top = _heap[1];
    remove(top);
    return top;
}

void Simplifier::remove(std::uint32_t edge)
{
    const std::uint32_t slot = _edges[edge].heapPosition;
    const std::uint32_t last = _heap.back();
    _heap.pop_back();
    // The last entry fills the gap. It comes from another branch perhaps, so its key may have to
    // move up or down. If the removed edge was itself last, the pop was enough.
    if (slot < _heap.size())
    {
        _heap[slot] = last;
        _edges[last].heapPosition = slot;
        restore(slot);
    }
    _edges[edge].heapPosition = 0;
}

// ---- collapse -------------------------------------------------------------------------------

std::uint32_t Simplifier::findEdge(std::uint32_t v, std::uint32_t other) const
{
    for (std::uint32_t g : _vertices[v].edges)
        if (otherEnd(_edges[g], v) == other)
            return g;
    return kNone;
}

void Simplifier::vanish(std::uint32_t face, std::uint32_t folding)
{
    Face& f = _faces[face];
    for (int c = 0; c < 3; ++c)
        if (c == 0 || (f.corner[c] != f.corner[0] && (c == 1 || f.corner[c] != f.corner[1])))
            eraseValue(_vertices[f.corner[c]].faces, face);
    f.folding = folding;
    f.live = false;
    _removedFaces.push_back(face);
    --_liveFaces;
}

// Faces of `from` that hold `to` vanish with `from`; the others take `to` in its place.
void Simplifier::moveFaces(std::uint32_t from, std::uint32_t to)
{
    // The list is taken out first, because vanish() edits the lists of `from` while the loop runs.
    const std::vector<std::uint32_t> faces = std::move(_vertices[from].faces);
    _vertices[from].faces.clear();
    for (std::uint32_t f : faces)
    {
        Face& face = _faces[f];
        if (face.has(to))
        {
            _vertices[from].faces.push_back(f);
            vanish(f, from);
            continue;
        }
        for (std::uint32_t& corner : face.corner)
            if (corner == from)
                corner = to;
        // The face was not in this list before, as it did not hold `to`, so no duplicate arises.
        _vertices[to].faces.push_back(f);
    }
}

// Re-points the edges of `from` at `to`; an edge `to` already has (by its other end) is a
// duplicate and goes.
void Simplifier::moveEdges(std::uint32_t from, std::uint32_t to, bool checkDuplicates)
{
    const std::vector<std::uint32_t> edges = std::move(_vertices[from].edges);
    _vertices[from].edges.clear();
    for (std::uint32_t g : edges)
    {
        Edge& edge = _edges[g];
        const std::uint32_t other = otherEnd(edge, from);
        edge.vertex = {std::min(other, to), std::max(other, to)};
        // The edge is not in the list of `to` yet, so a hit is a different edge with the same
        // ends. If 2 and 5 merge into 9 and both met 3, then 2-3 becomes 3-9 first, and 5-3 is
        // dropped as its duplicate.
        if (checkDuplicates && findEdge(to, other) != kNone)
        {
            // Heap and neighbour list both have to forget the edge, or a later rekey would reach
            // an edge without a slot. Its record stays in _edges, so edge numbers remain valid.
            remove(g);
            eraseValue(_vertices[other].edges, g);
            continue;
        }
        _vertices[to].edges.push_back(g);
        // The key depends on the quadric and faces of `to`, which the callers therefore update
        // before they move edges.
        rekey(g);
    }
}

void Simplifier::collapseBySubstitution(const Edge& edge)
{
    // The surviving vertex keeps its position and attributes, so _work needs no write in this
    // mode.
    const std::uint32_t keep = edge.vertex[edge.which], gone = edge.vertex[1 - edge.which];
    _vertices[keep].quadric = _vertices[keep].quadric + _vertices[gone].quadric;
    _vertices[gone].parent = keep;
    _vertices[gone].live = false;
    _removedVertices.push_back(gone);
    --_liveVertices;
    moveFaces(gone, keep);
    // extractMin() already took this edge out of the heap. It must leave both lists before the
    // rekeying below, which expects each listed edge to have a slot.
    const std::uint32_t self = findEdge(keep, gone);
    eraseValue(_vertices[keep].edges, self);
    eraseValue(_vertices[gone].edges, self);
    // These edges keep their ends, but the quadric and faces of `keep` have changed; the edges
    // coming from `gone` are rekeyed as they move.
    for (std::uint32_t g : _vertices[keep].edges)
        rekey(g);
    moveEdges(gone, keep, true);
}

void Simplifier::collapseByMerging(const Edge& edge)
{
    const std::uint32_t u = edge.vertex[0], w = edge.vertex[1];
    const auto o = static_cast<std::uint32_t>(_vertices.size());
    _vertices.emplace_back();
    // The reference is taken after the append, which may reallocate the vertices, and nothing is
    // appended while it is in use.
    Vertex& merged = _vertices.back();
    merged.position = edge.optimal;
    merged.quadric = _vertices[u].quadric + _vertices[w].quadric;
    writeMergedVertex(o, u, w, edge.optimal);
    // With w removed before u, the reversed output order places u ahead of w, and the merged
    // vertex ahead of both.
    for (std::uint32_t v : {w, u})
    {
        _vertices[v].parent = o;
        _vertices[v].live = false;
        _removedVertices.push_back(v);
    }
    // Two vertices leave and one arrives, hence a single step.
    --_liveVertices;
    // A face with both u and w becomes one with o and w here, so the next call finds o in it and
    // lets it vanish with w.
    moveFaces(u, o);
    moveFaces(w, o);
    const std::uint32_t self = findEdge(u, w);
    eraseValue(_vertices[u].edges, self);
    eraseValue(_vertices[w].edges, self);
    // The new vertex has no edges yet, so duplicates can only arise when those of w follow.
    moveEdges(u, o, false);
    moveEdges(w, o, true);
}

// The merged vertex takes the mean of the endpoints' normals (not renormalised), colours and
// texture coordinates, and the blend weights and indices of the first endpoint.
void Simplifier::writeMergedVertex(std::uint32_t slot, std::uint32_t u, std::uint32_t w, const zeVec3f& position)
{
    Gfx::zeVertexArray& work = *_work;
    const auto o = static_cast<std::int32_t>(slot), a = static_cast<std::int32_t>(u), b = static_cast<std::int32_t>(w);
    // Copies the whole vertex first; what is averaged is then overwritten, and the rest stays as
    // in the first endpoint.
    Gfx::zeVertexArray::copyVertex(&work, o, &work, a, _format);
    work.setPosition(o, position);
    if (_format.hasNormals())
        work.setNormal(o, (work.getNormal(a) + work.getNormal(b)) * 0.5f);
    if (_format.hasColors())
    {
        const Math::zeVec4f ca = work.getColorAsFloats(a), cb = work.getColorAsFloats(b);
        work.setColor(o, Math::zeVec4f((ca.x + cb.x) * 0.5f, (ca.y + cb.y) * 0.5f, (ca.z + cb.z) * 0.5f, (ca.w + cb.w) * 0.5f));
    }
    for (std::int32_t set = 0; set < _format.getTextureCoordSetCount(); ++set)
    {
        const Math::zeVec2f ta = work.getTextureCoord(a, set), tb = work.getTextureCoord(b, set);
        work.setTextureCoord(o, set, Math::zeVec2f((ta.x + tb.x) * 0.5f, (ta.y + tb.y) * 0.5f));
    }
}

// Runs until either minimum is reached, no edge is left or, when merging, the 16-bit numbers are
// used up. One collapse can take several faces: from 10 faces with a minimum of 9, an inner edge
// may leave 8. The caller therefore has to read the count actually reached.
void Simplifier::collapse(std::uint32_t minFaces, std::uint32_t minVertices)
{
    while (_liveFaces > minFaces && _liveVertices > minVertices && _heap.size() > 1 &&
           (!_merge || _vertices.size() < kMaxVertices))
    {
        const Edge edge = _edges[extractMin()];
        _merge ? collapseByMerging(edge) : collapseBySubstitution(edge);
    }
}

bool Simplifier::write(Gfx::zeVertexArray& vertices, Gfx::zeIndexArray& indices, Core::zeUnsignedShortList& proxy,
                       Core::zeUnsignedShortList& folder, std::uint16_t& coarseVertices) const
{
    // Final vertex order: the live vertices (latest made first), then the removed ones, the
    // latest removed first. The faces likewise: the live faces, then the latest vanished first.
    std::vector<std::uint32_t> order;
    order.reserve(_vertices.size());
    for (std::uint32_t v = static_cast<std::uint32_t>(_vertices.size()); v-- > 0;)
        if (_vertices[v].live)
            order.push_back(v);
    const auto live = static_cast<std::uint32_t>(order.size());
    // A vertex is removed before the one it went into is, if that ever happens, so after the
    // reversal a parent has a lower index than its children. Suppose 1 goes into 3 and then 3 into
    // 0, out of four vertices: the order is 2, 0, 3, 1.
    order.insert(order.end(), _removedVertices.rbegin(), _removedVertices.rend());
    std::vector<std::uint32_t> finalIndex(_vertices.size(), 0);
    for (std::uint32_t k = 0; k < order.size(); ++k)
        finalIndex[order[k]] = k;

    std::vector<std::uint32_t> faces;
    faces.reserve(_faces.size());
    for (std::uint32_t f = static_cast<std::uint32_t>(_faces.size()); f-- > 0;)
        if (_faces[f].live)
            faces.push_back(f);
    // Faces that vanished last come right behind the live ones, so a refinement to any vertex
    // count uses a leading part of the face list.
    faces.insert(faces.end(), _removedFaces.rbegin(), _removedFaces.rend());

    const auto vertexCount = static_cast<std::int32_t>(order.size());
    if (!vertices.configure(_format, vertexCount, 0) || !indices.configure(3 * static_cast<std::int32_t>(faces.size()), 0, Gfx::ZE_GFX_INDEX_16) ||
        proxy.setCount(vertexCount) != kSuccess || folder.setCount(static_cast<std::int32_t>(faces.size())) != kSuccess)
        return false;
    const auto size = static_cast<std::size_t>(_format.getVertexSize());
    for (std::uint32_t k = 0; k < order.size(); ++k)
    {
        std::memcpy(vertices.getData() + k * size, _work->getData() + order[k] * size, size);
        // A live vertex is its own proxy. A removed one names its parent, and following proxies
        // leads down to an index below `live`.
        proxy.get(static_cast<std::int32_t>(k)) =
            static_cast<std::uint16_t>(k < live ? k : finalIndex[_vertices[order[k]].parent]);
    }
    vertices.finish();
    std::uint16_t* out = indices.getData16();
    for (std::uint32_t k = 0; k < faces.size(); ++k)
    {
        const Face& face = _faces[faces[k]];
        // The index of the vertex that brings the face back. Live faces get the number of live
        // vertices, which is no removed vertex's index unless it is the first of them.
        folder.get(static_cast<std::int32_t>(k)) =
            static_cast<std::uint16_t>(face.folding == kNone ? live : finalIndex[face.folding]);
        // Corners are written at full detail; at a coarser level they have to be followed through
        // the proxies.
        for (int c = 0; c < 3; ++c)
            out[3 * k + c] = static_cast<std::uint16_t>(finalIndex[face.original[c]]);
    }
    indices.finish();
    coarseVertices = static_cast<std::uint16_t>(live);
    return true;
}

/// Why the input cannot be simplified, or null when it can.
const char* inputProblem(const Gfx::zeVertexArray& vertices, const Gfx::zeIndexArray& indices)
{
    if (!vertices.getFormat().hasPositions())
        return "the vertices have no positions";
    if (static_cast<std::uint32_t>(vertices.getVertexCount()) > kMaxVertices)
        return "more than 65,536 vertices";
    if (indices.getIndexCount() % 3 != 0)
        return "the index count is not a multiple of 3";
    // The Simplifier uses indices as subscripts without a check of its own, so this has to hold
    // before it is built.
    if (indices.findMaxIndex() >= vertices.getVertexCount())
        return "an index is past the vertices";
    // One NaN would spread through the quadrics into the edge keys, where comparisons fail both
    // ways and the heap order loses its meaning.
    for (std::int32_t v = 0; v < vertices.getVertexCount(); ++v)
    {
        const zeVec3f p = vertices.getPosition(v);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "a position is not finite";
    }
    return nullptr;
}

} // namespace

void zeMultiResolutionMeshCore::userInstantiate(bool fromFileOrCopy)
{
    zeObject::userInstantiate(fromFileOrCopy);
    // A core that is read or copied gets its weights from there, so the defaults are for new ones
    // only.
    if (fromFileOrCopy)
        return;
    _weightingPolicy[WEIGHT_POSITION] = 1.0f;
    _weightingPolicy[WEIGHT_AREA] = 1.0f;
}

// Removes indices, turns other primitives into plain triangles and builds a fresh index over them.
// The members are assigned only at the end, so a failure leaves the core as it was.
bool zeMultiResolutionMeshCore::setGeometryAttr(const Attrs::zeGeometryAttr* geometry)
{
    if (geometry == nullptr || geometry->getVertexArray() == nullptr)
        return false;
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRefFromPool(getMemoryPool());
    // The helper edits attributes in place: it works on a copy that shares the arrays.
    zeSmartPointer<Core::zeObject> copy = geometry->createCopyRef(Core::kZECopyShallow);
    auto* triangles = static_cast<Attrs::zeGeometryAttr*>(copy.get());
    if (triangles->getIndexArray() != nullptr && !helper->deindex(triangles))
        return false;
    if (triangles->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLES)
    {
        zeSmartPointer<zeGeometry> holder = zeGeometry::_instantiateRefFromPool(getMemoryPool());
        holder->addGeometryAttr(triangles);
        if (!helper->unStripGeometry(holder, 0x7fffffff) || holder->getGeometryAttrCount() == 0)
            return false;
        // The smart pointer takes over the last attribute of the holder and keeps it alive after
        // the holder is gone; `triangles` is only a view of it and must be fetched anew.
        copy = holder->getGeometryAttr(holder->getGeometryAttrCount() - 1);
        triangles = Attrs::zeGeometryAttr::dynamicCast(copy.get());
        if (triangles == nullptr || triangles->getPrimitiveType() != Gfx::ZE_GFX_DRAW_TRIANGLES)
            return false;
    }
    zeSmartPointer<Gfx::zeVertexArray> vertices;
    zeSmartPointer<Gfx::zeIndexArray> indices;
    if (!helper->reindexTriangles(triangles->getVertexArray(), vertices, indices) ||
        indices->getWidth() != Gfx::ZE_GFX_INDEX_16)
        return false;
    _vertexArray = vertices;
    _indexArray = indices;
    return true;
}

// Works on the source arrays and replaces them only once all output exists, so a failure leaves
// the members unchanged.
zeResult zeMultiResolutionMeshCore::generate()
{
    if (_vertexArray == nullptr || _indexArray == nullptr)
        return kFailure;
    if (const char* problem = inputProblem(*_vertexArray, *_indexArray))
    {
        Core::zeReportWarning("zeMultiResolutionMeshCore: cannot simplify: %s", problem);
        return kFailure;
    }
    const bool merge = _placementPolicy != PLACEMENT_SUBSTITUTION;
    Simplifier simplifier(*_vertexArray, *_indexArray, _weightingPolicy, merge, _placementPolicy == PLACEMENT_OPTIMAL);
    if (!simplifier.ready())
        return kFailure;
    const auto faces = static_cast<std::uint32_t>(_indexArray->getIndexCount() / 3);
    const auto vertices = static_cast<std::uint32_t>(_vertexArray->getVertexCount());
    // A minimum at or above the current count becomes one less, so it does not stop the first
    // collapse. With 12 faces, 20 becomes 11 while 5 stays 5; without faces it is 0.
    const std::uint32_t minFaces = _minimumPolygonCount < faces ? _minimumPolygonCount : (faces > 0 ? faces - 1 : 0);
    const std::uint32_t minVertices = _minimumVertexCount < vertices ? _minimumVertexCount : (vertices > 0 ? vertices - 1 : 0);
    simplifier.collapse(minFaces, minVertices);

    zeSmartPointer<Gfx::zeVertexArray> outVertices = Gfx::zeVertexArray::_instantiateRefFromPool(getMemoryPool());
    zeSmartPointer<Gfx::zeIndexArray> outIndices = Gfx::zeIndexArray::_instantiateRefFromPool(getMemoryPool());
    zeSmartPointer<Core::zeUnsignedShortList> proxy = Core::zeUnsignedShortList::_instantiateRefFromPool(getMemoryPool());
    zeSmartPointer<Core::zeUnsignedShortList> folder = Core::zeUnsignedShortList::_instantiateRefFromPool(getMemoryPool());
    std::uint16_t coarseVertices = 0;
    if (!simplifier.write(*outVertices, *outIndices, *proxy, *folder, coarseVertices))
        return kFailure;
    _vertexArray = outVertices;
    _indexArray = outIndices;
    _proxyArray = proxy;
    _folderArray = folder;
    // The requested minimum is overwritten by the count that was reached, and a later call would
    // start from that value. The maximum counts all faces, vanished ones included.
    _minimumPolygonCount = simplifier.liveFaces();
    _maximumPolygonCount = static_cast<std::uint32_t>(folder->getCount());
    _minimumVertexCount = coarseVertices;
    _maximumVertexCount = static_cast<std::uint16_t>(proxy->getCount());
    return kSuccess;
}

// Checks what a reader of the progressive arrays relies on: matching counts, indices within the
// vertices and proxies that lead downwards.
bool zeMultiResolutionMeshCore::isConsistent() const
{
    if (_vertexArray == nullptr || _indexArray == nullptr || _proxyArray == nullptr || _folderArray == nullptr)
        return false;
    const std::int32_t vertices = _vertexArray->getVertexCount();
    // Held in 64 bits so that three times the count cannot overflow below.
    const std::int64_t faces = _folderArray->getCount();
    if (_proxyArray->getCount() != vertices || faces != _maximumPolygonCount ||
        _indexArray->getIndexCount() != 3 * faces || _minimumPolygonCount > _maximumPolygonCount ||
        _minimumVertexCount > vertices || (vertices > 0 && _minimumVertexCount == 0))
        return false;
    if (_indexArray->findMaxIndex() >= vertices)
        return false;
    for (std::int32_t i = 0; i < vertices; ++i)
    {
        const std::uint16_t proxy = _proxyArray->get(i);
        // Coarse vertices are their own proxies and later ones point strictly lower, so following
        // them must end. With a minimum of 5, entry 7 may hold 5 but not 7. This is also why a
        // mesh with vertices needs at least one coarse vertex.
        if (i < _minimumVertexCount ? proxy != i : proxy >= i)
            return false;
    }
    for (std::int32_t k = 0; k < faces; ++k)
        if (_folderArray->get(k) > vertices)
            return false;
    return true;
}

// A core that holds only source arrays has no progressive data to compare and is left alone. One
// that fails the check loses its arrays and counts together, so that no part is used without the
// others.
void zeMultiResolutionMeshCore::postFileRead()
{
    zeObject::postFileRead();
    const bool generated = _maximumPolygonCount != 0 || (_proxyArray != nullptr && _proxyArray->getCount() != 0) ||
                           (_folderArray != nullptr && _folderArray->getCount() != 0);
    if (!generated || isConsistent())
        return;
    Core::zeReportWarning("zeMultiResolutionMeshCore: the stored progressive arrays do not agree; the core is emptied");
    _vertexArray = nullptr;
    _indexArray = nullptr;
    if (_proxyArray != nullptr)
        _proxyArray->setCount(0);
    if (_folderArray != nullptr)
        _folderArray->setCount(0);
    _minimumPolygonCount = _maximumPolygonCount = 0;
    _minimumVertexCount = _maximumVertexCount = 0;
}

} // namespace Qel::Sg
