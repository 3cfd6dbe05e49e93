/*
 * Walks a scene graph and reports where a probe's rays and optional volume meet node bounds and
 * geometry triangles, one call of the hit function per hit. For each node, intersect() brings the
 * bound into world space, tests the volume, then the rays against the bound, and for a geometry
 * goes down to its triangles in the geometry's own space. The mode bits choose which of these
 * tests report, and a result other than CONTINUE from the hit function ends the tests of that
 * node. The tests share the matrix stack, whose top must hold a matrix, the node stack, one
 * scratch ray and one scratch volume per volume class. begin() prepares the rays' reciprocals for
 * the box test and end() drops them, so the rays must stay unchanged in between.
 */
#include <zesg/sg/traversal/zeIntersectTraversal.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeIntersect.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeIntersectTraversalHandlers.h>

#include <algorithm>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeIntersectTraversal, Utils::zeMatrixStack, zeNodeList, zeProbe, Math::zeVolumeList, Math::zeRay)
ZE_DEFINE_FIELDS(zeIntersectTraversal)

namespace {

// The intersection rows, most derived classes first (see zeTraversal::_applyRules).
const zeTraversalRule kIntersectRows[] = {
    {&zeGeometry::getClassTypeLazy, &zeIntersectGeometry},
    {&zeTransform::getClassTypeLazy, &zeIntersectTransform},
    {&zeGroup::getClassTypeLazy, &zeIntersectGroup},
    {&zeNode::getClassTypeLazy, &zeIntersectNode},
};

/// The triangles' corners of one geometry attribute: positions with their stride, and the
/// element stream (indices, or the vertices in order) from which the primitives take them.
struct zeTriangleSource
{
    // Borrowed from the attribute's vertex data, like the index pointers below: a source is usable
    // only while those arrays exist.
    const std::uint8_t* positions = nullptr;
    // Bytes from one position to the next: the whole vertex size for interleaved vertices, 12 for
    // a stream of three packed floats.
    std::size_t stride = 0;
    std::uint64_t vertexCount = 0;
    // At most one of the two index pointers is read, the 16-bit one first; with both null an
    // element is itself the vertex number.
    const std::uint16_t* indices16 = nullptr;
    const std::uint32_t* indices32 = nullptr;
    /// The elements of the stream, the attribute's first index included.
    std::uint64_t elementCount = 0;
    // Added to every element number, also when there are no indices, so callers count from 0 at
    // the attribute's first element.
    std::uint64_t firstIndex = 0;

    bool holds(std::uint64_t element) const { return element + firstIndex < elementCount; }
    /// The position element `element` (counted from the first index) names; false outside the
    /// arrays, so that an attribute whose arrays disagree is read only where they exist.
    bool corner(std::uint64_t element, Math::zeVec3f& p) const
    {
        // With firstIndex 6, element 2 is stream entry 8; if the index there is 20, the position
        // is read at byte 20 * stride.
        const std::uint64_t at = element + firstIndex;
        if (at >= elementCount)
            return false;
        const std::uint64_t vertex = indices16 != nullptr ? indices16[at] : indices32 != nullptr ? indices32[at] : at;
        if (vertex >= vertexCount)
            return false;
        // Copied bytewise because the position sits in a raw byte array, which promises neither a
        // zeVec3f object nor its alignment.
        std::memcpy(&p, positions + vertex * stride, sizeof p);
        return true;
    }
};

// Fills the element part of `source`. The vertex part must be filled before, because an attribute
// without indices takes its element count from vertexCount.
void takeIndices(const Attrs::zePrimitiveAttr& attribute, zeTriangleSource& source)
{
    Gfx::zeIndexArray* indices = attribute.getIndexArray();
    source.firstIndex = attribute.getFirstIndex();
    if (indices == nullptr)
    {
        source.elementCount = source.vertexCount;
        return;
    }
    source.indices16 = indices->getData16();
    source.indices32 = indices->getData32();
    // A negative count becomes 0 before the cast; as an unsigned number it would be huge and let
    // every range check pass.
    source.elementCount = indices->getIndexCount() > 0 ? static_cast<std::uint64_t>(indices->getIndexCount()) : 0;
}

// Interleaved vertices. Those with blend weights or indices are refused: skinning moves them when
// they are drawn, so a hit on the stored positions would not match the picture.
bool takeVertices(const Attrs::zeGeometryAttr& attribute, zeTriangleSource& source)
{
    const Gfx::zeVertexArray* vertices = attribute.getVertexArray();
    if (vertices == nullptr)
        return false;
    const Gfx::zeVertexFormat format = vertices->getFormat();
    if (!format.hasPositions() || format.getBlendWeightCount() != 0 || format.getBlendIndexCount() != 0)
        return false;
    // Positions come first in every vertex.
    source.positions = vertices->getData();
    source.stride = static_cast<std::size_t>(vertices->getVertexSize());
    source.vertexCount = vertices->getVertexCount() > 0 ? static_cast<std::uint64_t>(vertices->getVertexCount()) : 0;
    return true;
}

// Skinning data in separate streams shows as a blend weight or blend index component; one such
// stream is enough to refuse the whole array. A missing stream list counts as unskinned.
bool hasSkinningStream(const Gfx::zeVertexArray2& vertices)
{
    const Gfx::zeVertexDataList* streams = vertices.getVertexDataList();
    for (std::int32_t i = 0; streams != nullptr && i < streams->getCount(); ++i)
    {
        const Gfx::zeVertexData* stream = streams->get(i);
        if (stream != nullptr && (stream->getComponent() == Gfx::ZE_GFX_COMPONENT_BLEND_WEIGHT ||
                                  stream->getComponent() == Gfx::ZE_GFX_COMPONENT_BLEND_INDEX))
            return true;
    }
    return false;
}

// The counterpart for vertices kept in one stream per component: only position stream 0 is used,
// and its stride is the bare size of a position.
bool takeVertices(const Attrs::zeGeometryAttr2& attribute, zeTriangleSource& source)
{
    const Gfx::zeVertexArray2* vertices = attribute.getVertexArray();
    if (vertices == nullptr || hasSkinningStream(*vertices))
        return false;
    const Gfx::zeVertexData* positions = vertices->findVertexData(Gfx::ZE_GFX_COMPONENT_POSITION, 0);
    if (positions == nullptr || !positions->isConsistent() || positions->getData() == nullptr)
        return false;
    source.positions = static_cast<const std::uint8_t*>(positions->getData()->getData());
    source.stride = sizeof(Math::zeVec3f);
    source.vertexCount = static_cast<std::uint64_t>(positions->getVertexCount());
    return true;
}

/// The triangle source of `attribute`; false for an attribute without usable, unskinned positions.
bool sourceOf(const Attrs::zeAttr* attribute, zeTriangleSource& source)
{
    bool usable = false;
    if (const auto* interleaved = Attrs::zeGeometryAttr::dynamicCast(attribute))
        usable = takeVertices(*interleaved, source);
    else if (const auto* streams = Attrs::zeGeometryAttr2::dynamicCast(attribute))
        usable = takeVertices(*streams, source);
    // Indices come last, since takeIndices() may need the vertex count. The cast holds for both
    // geometry attribute classes accepted above.
    if (usable)
        takeIndices(*static_cast<const Attrs::zePrimitiveAttr*>(attribute), source);
    return usable;
}

/// One triangle test: the corners of elements a, b, c against `ray`.
bool hitsTriangle(const zeTriangleSource& source, const Math::zeRay& ray, std::uint64_t a, std::uint64_t b,
                  std::uint64_t c, Math::zeRay::ISET_SIDES sides, Math::zeVec3f& point, Math::zeVec3f& normal)
{
    Math::zeVec3f v0;
    Math::zeVec3f v1;
    Math::zeVec3f v2;
    if (!source.corner(a, v0) || !source.corner(b, v1) || !source.corner(c, v2))
        return false;
    // A negative result means a miss, so a hit at exactly 0 counts.
    return Math::zeIntersect::intersectRay(ray, v0, v1, v2, point, normal, sides) >= 0.0f;
}

/// Whether the triangle at (p, k) comes after the previous hit at (primitive, position).
bool isAfter(std::int64_t p, std::int64_t k, std::int32_t primitive, std::int32_t position)
{
    // The search starts from (-1, -1), which every triangle comes after. After a hit at (2, 6),
    // the triangle (2, 6) itself is refused and (3, 9) accepted.
    return p > primitive || (p == primitive && k > position);
}

// Finds the next hit in a plain triangle list. Triangle p takes elements 3p to 3p + 2, so the
// search can resume directly at the previous primitive: p = 4 reads elements 12, 13 and 14. On a
// miss `primitive` and `position` keep their values.
bool nextListHit(const Attrs::zePrimitiveAttr& attribute, const zeTriangleSource& source, const Math::zeRay& ray,
                 Math::zeRay::ISET_SIDES sides, Math::zeVec3f& point, Math::zeVec3f& normal, std::int32_t& primitive,
                 std::int32_t& position)
{
    const std::int64_t count = attribute.getPrimitiveCount();
    for (std::int64_t p = primitive < 0 ? 0 : primitive; p < count; ++p)
    {
        const std::int64_t k = 3 * p;
        // Only the first corner is checked here. A last triangle cut short by the end of the
        // stream is turned down by hitsTriangle(), which needs all three corners.
        if (!source.holds(static_cast<std::uint64_t>(k)))
            return false;
        if (isAfter(p, k, primitive, position) && hitsTriangle(source, ray, k, k + 1, k + 2, sides, point, normal))
        {
            primitive = static_cast<std::int32_t>(p);
            position = static_cast<std::int32_t>(k);
            return true;
        }
    }
    return false;
}

// Every other triangle of a strip runs the other way round; reversing it makes all of them face
// as the first one does, which matters only when one face is selected.
bool nextStripHit(const Attrs::zePrimitiveAttr& attribute, const zeTriangleSource& source, const Math::zeRay& ray,
                  Math::zeRay::ISET_SIDES sides, Math::zeVec3f& point, Math::zeVec3f& normal,
                  std::int32_t& primitive, std::int32_t& position)
{
    const Gfx::zePrimLengthArray* lengths = attribute.getPrimitiveLengths();
    if (lengths == nullptr)
        return false;
    // A strip without a length cannot be located, so the shorter of the two counts limits the
    // search.
    const std::int64_t count = std::min<std::int64_t>(attribute.getPrimitiveCount(), lengths->getCount());
    // Element at which strip p begins, the sum of the lengths before it. Strips of 5 and 4
    // elements begin at 0 and 5 and give triangles at 0, 1, 2 and at 5, 6. This is why the loop
    // starts at strip 0 even when it resumes in a later one.
    std::int64_t start = 0;
    for (std::int64_t p = 0; p < count; ++p)
    {
        const std::int64_t length = lengths->getLength(static_cast<std::int32_t>(p));
        // Strips before the previous hit's are not tested, but their lengths are still added
        // below. A strip of fewer than three elements gives no triangle.
        for (std::int64_t j = 0; p >= primitive && j + 2 < length; ++j)
        {
            const std::int64_t k = start + j;
            // The last corner is checked, and k rises along the strips, so once it falls outside
            // the stream no later triangle fits and the search ends.
            if (!source.holds(static_cast<std::uint64_t>(k + 2)))
                return false;
            if (!isAfter(p, k, primitive, position))
                continue;
            // For j = 1 in the first strip the corners become elements 1, 3, 2 instead of 1, 2, 3.
            // The first corner stays k, so the reported position does not depend on the swap.
            const bool reversed = (j & 1) != 0 && sides != Math::zeRay::ISET_BOTH;
            if (hitsTriangle(source, ray, k, reversed ? k + 2 : k + 1, reversed ? k + 1 : k + 2, sides, point, normal))
            {
                primitive = static_cast<std::int32_t>(p);
                position = static_cast<std::int32_t>(k);
                return true;
            }
        }
        start += length;
    }
    return false;
}

// Advances (primitive, position) to the next triangle the ray hits, in storage order and not by
// distance. Primitive types other than triangle lists and strips give no hits. When it returns
// false the pair is unchanged, so asking again fails again rather than starting over.
bool nextHit(const Attrs::zePrimitiveAttr& attribute, const zeTriangleSource& source, const Math::zeRay& ray,
             Math::zeRay::ISET_SIDES sides, Math::zeVec3f& point, Math::zeVec3f& normal, std::int32_t& primitive,
             std::int32_t& position)
{
    switch (attribute.getPrimitiveType())
    {
    case Gfx::ZE_GFX_DRAW_TRIANGLES:
        return nextListHit(attribute, source, ray, sides, point, normal, primitive, position);
    case Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS:
        return nextStripHit(attribute, source, ray, sides, point, normal, primitive, position);
    default:
        return false;
    }
}

} // namespace

// ---- class table ----------------------------------------------------------------------------

void zeIntersectTraversal::arkRegisterUser()
{
    installClassTable(travProcs, &registerClass);
    // userUnregister() releases the table with the same registerClass pointer it was installed
    // with; the two calls have to stay a pair.
    _Meta->registerClassDestructor(&userUnregister);
}

void zeIntersectTraversal::userUnregister()
{
    releaseClassTable(travProcs, &registerClass);
}

void zeIntersectTraversal::registerClass(Core::zeMetaObject* nodeClass)
{
    _registerClass(travProcs, nodeClass);
}

void zeIntersectTraversal::_registerClass(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass)
{
    // The base traversal's entries are made first and the intersection rows applied after them, so
    // the order of these two calls matters.
    zeTraversal::_registerClass(table, nodeClass);
    _applyRules(table, nodeClass, kIntersectRows);
}

void zeIntersectTraversal::_setTraversalFunctions(zeTraversalFunctionList* table)
{
    // The new table is referenced before the old one is released: if both are the same table, the
    // reverse order could drop its last reference. Null is accepted and leaves no table.
    if (table != nullptr)
        table->incrementRefCount();
    if (travProcs != nullptr)
        travProcs->decrementRefCount();
    travProcs = table;
}

// ---- life -------------------------------------------------------------------------------------

void zeIntersectTraversal::userInstantiate(bool fromFileOrCopy)
{
    zeTraversal::userInstantiate(fromFileOrCopy);
    // A traversal made from a file or as a copy is not set up here: postFileRead() completes the
    // first, and begin() gives the second its identity matrix if it lacks one.
    if (fromFileOrCopy)
        return;
    _volumes = Math::zeVolume::getRegisteredVolumesCopy(getMemoryPool());
    reset();
}

void zeIntersectTraversal::userResetFields(bool fromFile)
{
    zeTraversal::userResetFields(fromFile);
    _volumes = Math::zeVolume::getRegisteredVolumesCopy(getMemoryPool());
    reset();
}

template <class T>
void zeIntersectTraversal::ensure(zeSmartPointer<T>& field) const
{
    // Only a null field is filled, from the traversal's own memory pool; an object that was read
    // stays in place.
    if (!field)
        field = T::_instantiateRefFromPool(getMemoryPool());
}

// A file may leave out what a new traversal is made with.
void zeIntersectTraversal::postFileRead()
{
    zeTraversal::postFileRead();
    // The stacks must exist before reset() at the end, which uses them without a null check, as
    // the tests do with the probe and the scratch ray.
    ensure(_matStack);
    ensure(_nodeStack);
    ensure(_probe);
    ensure(_ray);
    _volumes = Math::zeVolume::getRegisteredVolumesCopy(getMemoryPool());
    reset();
}

void zeIntersectTraversal::reset()
{
    // The identity at the bottom gives the top matrix a value before any transform is entered; an
    // empty matrix stack is what begin() takes as the sign that reset() is still needed.
    _matStack->removeAll();
    _matStack->push(Math::zeMatrix44f::kIdentity);
    _nodeStack->removeAll();
}

void zeIntersectTraversal::begin(zeNode*)
{
    // A copied traversal may come without its identity.
    if (_matStack->isEmpty())
        reset();
    // Dividing once per ray spares three divisions in every box test. A direction of (0, 0, -2)
    // gives reciprocals (infinity, infinity, -0.5); meets() tests for a zero component first and
    // does not use the infinite ones. Null rays get no entry, so positions in _slabs need not
    // match those in the ray list.
    const Math::zeRayList& rays = *_probe->getRayList();
    _slabs.clear();
    for (std::int32_t i = 0; i < rays.getCount(); ++i)
        if (const Math::zeRay* ray = rays.get(i))
        {
            const Math::zeVec3f& d = ray->getDirection();
            _slabs.push_back({ray, {1.0f / d.x, 1.0f / d.y, 1.0f / d.z}});
        }
}

void zeIntersectTraversal::end(zeNode*)
{
    // The entries hold plain pointers to the probe's rays and should not outlast the traversal
    // run. With none left, anyRayMeets() uses the volumes' own test.
    _slabs.clear();
}

// The arithmetic of zeAABox::intersect with the reciprocals taken beforehand.
bool zeRaySlab::meets(const Math::zeAABox& box) const
{
    const Math::zeVec3f& o = ray->getOrigin();
    const Math::zeVec3f& d = ray->getDirection();
    if (box.isEmpty() || d == Math::zeVec3f())
        return false;
    // [enter, leave] is the stretch of the ray inside all the slabs seen so far. Starting at 0 and
    // at the ray's length leaves out boxes behind the origin or beyond the end.
    float enter = 0.0f;
    float leave = ray->getLength();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (d[axis] == 0.0f)
        {
            // A ray parallel to this pair of faces is either between them all along or not at all.
            // A ray running exactly in a face counts as between.
            if (o[axis] < box.getMin()[axis] || o[axis] > box.getMax()[axis])
                return false;
            continue;
        }
        // From z = 10 with direction z = -1 and a box from z = -1 to 1, t0 is 11 and t1 is 9, so
        // min and max put them in order: the ray enters at 9 and leaves at 11. A ray of length 5
        // has leave = 5 below enter = 9 and misses.
        const float t0 = (box.getMin()[axis] - o[axis]) * inverse[axis];
        const float t1 = (box.getMax()[axis] - o[axis]) * inverse[axis];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
        if (enter > leave)
            return false;
    }
    return true;
}

// ---- per-node tests ---------------------------------------------------------------------------

const Math::zeVolume* zeIntersectTraversal::worldBound(const zeNode* node)
{
    // Gives the bound in world space, or null when there is none to test. Without a transform it
    // is the node's own bound; otherwise it is a scratch volume, overwritten by the next call for
    // a bound of the same class, so the result must not be kept.
    const Math::zeVolume* bound = node->getBound();
    if (bound == nullptr || !isTransformed())
        return bound;
    const std::int32_t index = bound->getMeta()->getClassIndex();
    // The scratch list is indexed by volume class; it is fetched anew when it has no entry for
    // this bound's class.
    if (_volumes == nullptr || index >= _volumes->getCount() || _volumes->get(index) == nullptr)
        _volumes = Math::zeVolume::getRegisteredVolumesCopy(getMemoryPool());
    // Callers treat null as "no bound": the node is neither pruned nor tested.
    if (index < 0 || index >= _volumes->getCount() || _volumes->get(index) == nullptr)
        return nullptr;
    // Working on the scratch volume leaves the node's own bound, which is in local space,
    // unchanged by the transform.
    Math::zeVolume* scratch = _volumes->get(index);
    scratch->empty();
    scratch->extendBy(*bound);
    scratch->transform(getTopMatrix());
    return scratch;
}

// Entry for a node of unknown kind. Nodes other than geometries are pruned early when no ray meets
// their bound; a geometry goes straight to the full test, which makes its own ray tests.
ZE_TRAVERSAL_RETURN zeIntersectTraversal::intersect(zeNode* node)
{
    const bool isGeometry = node->isOfType(zeGeometry::getClassTypeLazy());
    if (!isGeometry && isMissedByRays(node))
        return ZE_TRAVERSAL_PRUNE;
    return intersect(node, isGeometry, node->isOfType(zeCompiledGraph::getClassTypeLazy()));
}

// Without volume hits to report, a sub-graph whose bound no ray meets holds nothing to find.
bool zeIntersectTraversal::isMissedByRays(const zeNode* node)
{
    // With a probe volume in use, a node may still have a volume hit to report although the rays
    // miss it.
    if (getMode(VOLUME_VOLUME) != 0 && _probe->getVolume() != nullptr)
        return false;
    const Math::zeVolume* bound = worldBound(node);
    return bound != nullptr && !anyRayMeets(*bound);
}

// Runs the tests from coarse to fine. A node without a usable bound returns CONTINUE at once, so a
// geometry without one gets no triangle test.
ZE_TRAVERSAL_RETURN zeIntersectTraversal::intersect(zeNode* node, bool isGeometry, bool isCompiledGraph)
{
    const Math::zeVolume* bound = worldBound(node);
    if (bound == nullptr)
        return ZE_TRAVERSAL_CONTINUE;
    const Math::zeVolume* volume = getMode(VOLUME_VOLUME) != 0 ? _probe->getVolume() : nullptr;
    if (volume != nullptr)
    {
        // The volume also limits the ray tests: a node outside it is pruned before its rays are
        // looked at, even if they would hit.
        if (!volume->intersect(*bound))
            return ZE_TRAVERSAL_PRUNE;
        zeHit hit = makeHit(zeHit::kVolumeBound, nullptr);
        const ZE_TRAVERSAL_RETURN result = report(node, hit);
        if (result != ZE_TRAVERSAL_CONTINUE)
            return result;
    }
    // Ray hits are reported for geometries and compiled graphs only; for other nodes the rays
    // serve just to prune.
    if (!isGeometry && !isCompiledGraph)
        return ZE_TRAVERSAL_CONTINUE;
    if (getMode(RAYS_VOLUME) != 0)
    {
        // When no ray meets the bound this is PRUNE, which also skips the triangle test below.
        const ZE_TRAVERSAL_RETURN result = testRayBounds(node, *bound);
        if (result != ZE_TRAVERSAL_CONTINUE)
            return result;
    }
    if (isGeometry && getMode(RAYS_POLYGON) != 0)
        return testTriangles(static_cast<zeGeometry*>(node));
    return ZE_TRAVERSAL_CONTINUE;
}

// Fills what all hit types share; `ray` is null for a volume hit. The path and matrix are the
// traversal's live stack and top matrix, not snapshots, so a hit function that keeps them beyond
// its call must copy them.
zeHit zeIntersectTraversal::makeHit(std::int32_t type, Math::zeRay* ray) const
{
    zeHit hit;
    hit.type = type;
    hit.probe = _probe.get();
    hit.path = _nodeStack.get();
    hit.matrix = &getTopMatrix();
    hit.ray = ray;
    return hit;
}

// Without a hit function the traversal simply goes on and nothing is reported.
ZE_TRAVERSAL_RETURN zeIntersectTraversal::report(zeNode* node, zeHit& hit)
{
    const zeHitFunction function = getHitFunction();
    return function != nullptr ? function(this, node, &hit) : ZE_TRAVERSAL_CONTINUE;
}

bool zeIntersectTraversal::anyRayMeets(const Math::zeVolume& bound) const
{
    // The prepared test applies only when the bound's class is exactly zeAABox; other volumes, and
    // calls made while no reciprocals are prepared, take the general loop below, which reads the
    // probe's rays directly.
    if (!_slabs.empty() && bound.getMeta() == Math::zeAABox::getClassMeta())
    {
        const auto& box = static_cast<const Math::zeAABox&>(bound);
        for (const zeRaySlab& slab : _slabs)
            if (slab.meets(box))
                return true;
        return false;
    }
    const Math::zeRayList& rays = *_probe->getRayList();
    for (std::int32_t i = 0; i < rays.getCount(); ++i)
        if (const Math::zeRay* ray = rays.get(i); ray != nullptr && bound.intersect(*ray))
            return true;
    return false;
}

// Reports one hit for each ray that meets the bound, in list order, and returns PRUNE when none
// does.
ZE_TRAVERSAL_RETURN zeIntersectTraversal::testRayBounds(zeNode* node, const Math::zeVolume& bound)
{
    const Math::zeRayList& rays = *_probe->getRayList();
    bool met = false;
    for (std::int32_t i = 0; i < rays.getCount(); ++i)
    {
        Math::zeRay* ray = rays.get(i);
        if (ray == nullptr || !bound.intersect(*ray))
            continue;
        met = true;
        zeHit hit = makeHit(zeHit::kRayBound, ray);
        const ZE_TRAVERSAL_RETURN result = report(node, hit);
        if (result != ZE_TRAVERSAL_CONTINUE)
            return result;
    }
    return met ? ZE_TRAVERSAL_CONTINUE : ZE_TRAVERSAL_PRUNE;
}

ZE_TRAVERSAL_RETURN zeIntersectTraversal::testTriangles(zeGeometry* geometry)
{
    Math::zeMatrix44f inverse;
    // A matrix that flattens space leaves no way back to the geometry's own space.
    if (isTransformed() && !inverse.invert(getTopMatrix()))
        return ZE_TRAVERSAL_CONTINUE;
    const Math::zeRayList& rays = *_probe->getRayList();
    for (std::int32_t i = 0; i < rays.getCount(); ++i)
    {
        Math::zeRay* ray = rays.get(i);
        if (ray == nullptr)
            continue;
        // Sides are looked up by the ray's place in the list, so a skipped null entry must still
        // count. A null inverse tells the callee that local and world space are the same.
        const ZE_TRAVERSAL_RETURN result = testRayTriangles(geometry, *ray, _probe->getSides(i),
                                                            isTransformed() ? &inverse : nullptr);
        if (result != ZE_TRAVERSAL_CONTINUE)
            return result;
    }
    return ZE_TRAVERSAL_CONTINUE;
}

// Tests one world-space ray against all geometry attributes. Moving the ray into local space costs
// one transform, where moving the triangles out would cost one per vertex.
ZE_TRAVERSAL_RETURN zeIntersectTraversal::testRayTriangles(zeGeometry* geometry, Math::zeRay& ray,
                                                           Math::zeRay::ISET_SIDES sides,
                                                           const Math::zeMatrix44f* inverse)
{
    const Math::zeRay* local = &ray;
    if (inverse != nullptr)
    {
        *_ray = ray;
        // The copy is transformed, not the probe's ray, which the hit still refers to and whose
        // origin the distance is measured from.
        _ray->transform(*inverse);
        local = _ray.get();
    }
    // The geometry's bound holds all its triangles: a ray that misses it meets none of them.
    if (geometry->getBound() != nullptr && !geometry->getBound()->intersect(*local))
        return ZE_TRAVERSAL_CONTINUE;
    zeHit hit = makeHit(zeHit::kRayTriangle, &ray);
    for (std::int32_t a = 0; a < geometry->getGeometryAttrCount(); ++a)
    {
        // intersectRay, with the attribute's arrays looked up once for all its hits.
        const Attrs::zeAttr* attribute = geometry->getGeometryAttr(a);
        zeTriangleSource source;
        if (attribute == nullptr || !sourceOf(attribute, source))
            continue;
        const auto& primitives = *static_cast<const Attrs::zePrimitiveAttr*>(attribute);
        std::int32_t primitive = -1;
        std::int32_t position = -1;
        // The two counters are the search's place and are kept apart from the hit, so a hit
        // function that changes the hit does not disturb the search. It must leave the attribute's
        // arrays alone, since `source` points into them. Hits come in storage order, so finding
        // the nearest is left to the hit function.
        while (nextHit(primitives, source, *local, sides, hit.localPoint, hit.localNormal, primitive, position))
        {
            hit.point = hit.localPoint;
            if (inverse != nullptr)
                hit.point.transformPoint(getTopMatrix());
            // Measured in world space: under a scale of 2, a local hit at (0, 0, 5) lies at (0, 0,
            // 10), which is 10 from a ray starting at the world origin. The normal stays local.
            hit.distance = (ray.getOrigin() - hit.point).length();
            hit.attrIndex = a;
            hit.primitiveIndex = primitive;
            hit.trianglePosition = position;
            const ZE_TRAVERSAL_RETURN result = report(geometry, hit);
            if (result != ZE_TRAVERSAL_CONTINUE)
                return result;
        }
    }
    return ZE_TRAVERSAL_CONTINUE;
}

// Finds a single hit on one attribute, with ray, point and normal in the attribute's own space.
// Passing `continuing` with the previous primitive and position steps to the next hit.
bool zeIntersectTraversal::intersectRay(const Attrs::zeAttr* attribute, const Math::zeRay& ray, Math::zeVec3f& point,
                                        Math::zeVec3f& normal, std::int32_t& primitive, std::int32_t& position,
                                        Math::zeRay::ISET_SIDES sides, bool continuing) const
{
    zeTriangleSource source;
    if (attribute == nullptr || !sourceOf(attribute, source))
        return false;
    // A pair with -1 in either place is no earlier hit, so the search then starts from the first
    // triangle even when continuing. An unusable attribute returns before this and leaves the pair
    // as it was.
    if (!continuing || primitive == -1 || position == -1)
    {
        primitive = -1;
        position = -1;
    }
    return nextHit(*static_cast<const Attrs::zePrimitiveAttr*>(attribute), source, ray, sides, point, normal,
                   primitive, position);
}

} // namespace Qel::Sg
