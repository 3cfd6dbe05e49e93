#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeRay.h>
#include <zesg/platform/math/zeVolume.h>
#include <zesg/platform/utils/zeMatrixStack.h>
#include <zesg/sg/nodes/zeNode.h>
#include <zesg/sg/traversal/zeProbe.h>
#include <zesg/sg/traversal/zeTraversal.h>

#include <cstdint>
#include <vector>

namespace Qel::Sg {

class zeGeometry;

/// One hit of an intersection query, filled by the traversal and handed to its hit function.
/// Fields not named for a type hold unspecified values.
struct zeHit
{
    /// The kinds of hits (the values of `type`).
    enum Type : std::int32_t
    {
        kVolumeBound = 1,    ///< the probe volume meets the node's bound
        kRayBound = 2,       ///< a ray meets the node's bound
        kRayTriangle = 4     ///< a ray meets a triangle of the geometry
    };

    std::int32_t type = 0;
    zeProbe* probe = nullptr;
    /// The nodes from the root to the hit node (the traversal's node stack; valid during the call).
    zeNodeList* path = nullptr;
    /// The local-to-world matrix of the hit node.
    const Math::zeMatrix44f* matrix = nullptr;
    /// The probe's ray (kRayBound and kRayTriangle).
    Math::zeRay* ray = nullptr;
    /// kRayTriangle: the world distance from the ray's origin to the hit point.
    float distance = 0;
    /// kRayTriangle: the hit point in world space and in the geometry's space.
    Math::zeVec3f point;
    Math::zeVec3f localPoint;
    /// kRayTriangle: the unit front-face normal of the triangle in the geometry's space.
    Math::zeVec3f localNormal;
    /// kRayTriangle: the attribute's index in the geometry, the primitive's index in the
    /// attribute, and the position of the triangle's first index in the attribute's elements
    /// (counted from the attribute's first index).
    std::int32_t attrIndex = -1;
    std::int32_t primitiveIndex = -1;
    std::int32_t trianglePosition = -1;
};

/// A ray of the probe prepared for box tests during a query: the reciprocals of its direction
/// (taken once per query; the ray's origin and length are read at each test, so that a hit
/// function may shorten the ray).
struct zeRaySlab
{
    const Math::zeRay* ray = nullptr;
    Math::zeVec3f inverse;

    /// Exactly what box.intersect(*ray) answers.
    bool meets(const Math::zeAABox& box) const;
};

/// Decides what to keep of a hit and how the query goes on: CONTINUE, PRUNE (skip the rest of
/// the node the hit belongs to: its children, or a geometry's remaining triangles) or STOP.
using zeHitFunction = ZE_TRAVERSAL_RETURN (*)(zeTraversal* traversal, zeNode* node, zeHit* hit);

/// Intersects a probe (a volume and rays, in world space) with a graph and reports every hit to
/// the hit function, in traversal order, the moment it is found: the probe volume meeting node
/// bounds (VOLUME_VOLUME), rays meeting geometry bounds (RAYS_VOLUME) and rays meeting the
/// triangles of geometry (RAYS_POLYGON).
///
/// A query: set the probe, the mode and the hit function, then apply(root). The handlers keep
/// the local-to-world matrices and the path of nodes from the root on two stacks, which every
/// handler leaves as it found them, so that after a query the matrix stack holds the identity
/// and the node stack is empty. A shared sub-graph is visited, and hit, once for every path
/// that reaches it.
///
/// Bounds decide what is visited: a node without a bound is tested against nothing (its
/// children still are), a geometry without one gets the box of its attributes. Without the
/// VOLUME_VOLUME bit a sub-graph whose bound no ray meets is skipped, since nothing in it can
/// be hit; a query with that bit and no probe volume tests no volume at all. Apart from the hits
/// it reports, a query allocates nothing once the stacks have grown to the graph's depth.
class zeIntersectTraversal : public zeTraversal
{
    ZE_OBJECT(zeIntersectTraversal, zeTraversal)

public:
    ZE_ENUM(ISECT_TRAVERSAL_MODE, START_BIT = 0, VOLUME_VOLUME = 1, RAYS_VOLUME = 2, RAYS_POLYGON = 4,
            HIT_NORMAL = 16, END_BIT = 16)

    void setMode(std::int32_t bits) { _mode |= bits; }
    void clearMode(std::int32_t bits) { _mode &= ~bits; }
    std::int32_t getMode(std::int32_t bits) const { return _mode & bits; }

    void setHitFunction(zeHitFunction function) { _hitProc = reinterpret_cast<void*>(function); }
    zeHitFunction getHitFunction() const { return reinterpret_cast<zeHitFunction>(_hitProc); }
    /// Replaces the probe (taking a reference).
    void setProbe(zeProbe* probe) { _probe = probe; }
    zeProbe* getProbe() const { return _probe.get(); }

    /// Pushes m × top: `m` applies before the matrices already on the stack.
    void pushMatrix(const Math::zeMatrix44f& m) { _matStack->pushPreMultiply(m); }
    void popMatrix() { _matStack->pop(); }
    const Math::zeMatrix44f& getTopMatrix() const { return *_matStack->top(); }
    const Math::zeMatrix44f& getBaseMatrix() const { return _matStack->get(0); }
    /// True when the matrix stack holds more than its identity.
    bool isTransformed() const { return _matStack->getCount() > 1; }

    void pushNode(zeNode* node) { _nodeStack->append(node); }
    void popNode() { _nodeStack->remove(_nodeStack->getCount() - 1); }
    zeNodeList* getNodeStack() const { return _nodeStack.get(); }

    /// The matrix stack holds the identity alone, the node stack nothing.
    virtual void reset();
    /// Gives the matrix stack its identity if it has lost it (a copied traversal) and prepares
    /// the probe's rays for the query: during a query the hit function may shorten rays, and
    /// must change nothing else of the probe.
    void begin(zeNode* root) override;
    void end(zeNode* root) override;

    /// The tests of one node, its bound against the probe and its triangles against the rays
    /// (see the class comment): PRUNE when nothing below the node can be hit, the hit
    /// function's result when it is not CONTINUE, else CONTINUE.
    ZE_TRAVERSAL_RETURN intersect(zeNode* node);

    /// The class table of zeIntersectTraversal; replacing it takes a reference and releases
    /// the old one.
    static zeTraversalFunctionList* _getTraversalFunctions() { return travProcs; }
    static void _setTraversalFunctions(zeTraversalFunctionList* table);

    static void arkRegisterUser();
    void userInstantiate(bool fromFileOrCopy) override;
    void userResetFields(bool fromFile) override;
    /// A stored traversal starts from the state of a new one, whatever its stacks held (and
    /// whichever of its stacks and probe the file left out).
    void postFileRead() override;

#define zeIntersectTraversal_FIELDS(FIELD)                                                              \
    FIELD(zeSmartPointer<Utils::zeMatrixStack>, matStack, .construct())                                 \
    FIELD(zeSmartPointer<zeNodeList>, nodeStack, .construct())                                          \
    FIELD(zeSmartPointer<zeProbe>, probe, .construct())                                                 \
    FIELD(std::int32_t, mode, .def(VOLUME_VOLUME | RAYS_POLYGON))                                       \
    FIELD(void*, hitProc, .notPersistent())                                                             \
    FIELD(zeSmartPointer<Math::zeVolumeList>, volumes, .notPersistent())                                \
    FIELD(zeSmartPointer<Math::zeRay>, ray, .construct().notPersistent())
    ZE_FIELDS(zeIntersectTraversal)

protected:
    void cacheTravProcs() override { _travProcs = travProcs; }
    /// The next hit of `ray` (in the attribute's space) with a triangle of `attribute`, a
    /// zeGeometryAttr or zeGeometryAttr2 without skinning data drawing triangle lists or strips,
    /// after the one at (`primitive`, `position`) when `continuing` (and neither is -1), else the
    /// first. On a hit stores the point, the triangle's front-face normal, its primitive and the
    /// position of its first element and returns true; false when there is none (or the
    /// attribute cannot be tested). Strip triangles are tested with every other one reversed,
    /// so that all face the way the strip does, unless `sides` accepts both faces.
    bool intersectRay(const Attrs::zeAttr* attribute, const Math::zeRay& ray, Math::zeVec3f& point,
                      Math::zeVec3f& normal, std::int32_t& primitive, std::int32_t& position,
                      Math::zeRay::ISET_SIDES sides, bool continuing) const;
    /// The rows of this class applied to `nodeClass` in `table`.
    static void _registerClass(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass);

private:
    friend ZE_TRAVERSAL_RETURN zeIntersectGeometry(zeTraversal*, Core::zeObject*);
    friend ZE_TRAVERSAL_RETURN zeIntersectTransform(zeTraversal*, Core::zeObject*);
    friend ZE_TRAVERSAL_RETURN zeIntersectGroup(zeTraversal*, Core::zeObject*);

    /// True when nothing below `node` can be hit: no volume hits are wanted and no ray meets
    /// its bound. Handlers ask before they push anything.
    bool isMissedByRays(const zeNode* node);
    /// intersect(node) for a node whose kind the caller knows, without isMissedByRays: rays meet
    /// the bounds of geometry and compiled graphs only, triangles of geometry only.
    ZE_TRAVERSAL_RETURN intersect(zeNode* node, bool isGeometry, bool isCompiledGraph = false);
    /// The bound of `node` in world space (a scratch copy when the stack holds more than the
    /// identity); null when it has none or it cannot be moved there.
    const Math::zeVolume* worldBound(const zeNode* node);
    bool anyRayMeets(const Math::zeVolume& bound) const;
    ZE_TRAVERSAL_RETURN testRayBounds(zeNode* node, const Math::zeVolume& bound);
    ZE_TRAVERSAL_RETURN testTriangles(zeGeometry* geometry);
    ZE_TRAVERSAL_RETURN testRayTriangles(zeGeometry* geometry, Math::zeRay& ray, Math::zeRay::ISET_SIDES sides,
                                         const Math::zeMatrix44f* inverse);
    zeHit makeHit(std::int32_t type, Math::zeRay* ray) const;
    /// The hit function's answer (CONTINUE without one).
    ZE_TRAVERSAL_RETURN report(zeNode* node, zeHit& hit);

    /// Makes the object of a field that must have one.
    template <class T>
    void ensure(zeSmartPointer<T>& field) const;

    static void registerClass(Core::zeMetaObject* nodeClass);
    static void userUnregister();

    static inline zeTraversalFunctionList* travProcs = nullptr;

    /// The probe's rays prepared by begin (empty outside a query).
    std::vector<zeRaySlab> _slabs;
};

} // namespace Qel::Sg
