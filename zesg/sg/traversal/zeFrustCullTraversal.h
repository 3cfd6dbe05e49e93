#pragma once

#include <zesg/platform/attrs/zeClippingStateAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <cstdint>

namespace Qel::Sg {

/// The rendering traversal with view-frustum culling: before a node is drawn, its bound is
/// tested against the view frustum. A node outside is skipped with its sub-graph; a node that
/// crosses the frustum is drawn with culling still active for its children; a node inside, or
/// crossing the frustum but inside the enlarged outer frustum, is drawn with its whole sub-graph
/// through the rendering traversal's table, so the nodes below it cost no test. Everything else
/// (stacks, matrices, sorter, output) is the rendering traversal's.
///
/// The test is made in clip space: the bound's box is transformed by the composite matrix
/// (effective model-view × effective projection) and its eight corners are compared with the
/// six clip planes. The composite matrix is recomputed only when either effective matrix
/// attribute is another object than the one it was computed from (a pooled model-view
/// attribute is a new object for every transform); reset() forgets it every frame.
///
/// The outer frustum is the view frustum enlarged by the outer scale, which is process-wide:
/// setting it on one culling traversal changes the outer frustum of all of them and of
/// testBox. Culling is on from creation; clearMode(FRUST_CULL) draws as the rendering traversal
/// does. A node without a bound is never culled; one with an empty bound always is.
class zeFrustCullTraversal : public zeCommonTraversal
{
    ZE_OBJECT(zeFrustCullTraversal, zeCommonTraversal)

public:
    /// The culling bit of the mode mask.
    ZE_ENUM(FRUST_CULL_TRAVERSAL_FLAG, START_BIT = 9, FRUST_CULL_START_BIT = 9, FRUST_CULL = 512,
            FRUST_CULL_END_BIT = 9, END_BIT = 9)

    /// Where a box lies relative to the view frustum (see testBox).
    enum BoxClass : std::int32_t
    {
        kBoxInside = 1,
        kBoxOutside = 2,
        kBoxCrossing = 3,
        kBoxInsideOuter = 5
    };

    /// The rendering traversal's reset, then the composite matrix is forgotten.
    void reset() override;

    /// Accepted when 1 <= scale < the scissor window scale: stores it, makes 1 / scale the
    /// process-wide inverse outer scale and returns true; otherwise changes nothing.
    bool setOuterFrustCullScale(float scale);
    /// Accepted when scale >= 1 and above the outer scale: stores it and returns true.
    bool setOuterScissorWindowScale(float scale);
    float getOuterFrustCullScale() const { return _outerFrustCullScale; }
    float getOuterScissorWindowScale() const { return _outerScissorWindowScale; }
    /// A clipping state attribute, switched off, for the application's use.
    Attrs::zeClippingStateAttr* getClippingStateAttr() const { return _cd.get(); }

    const Math::zeMatrix44f& getCompositeMatrix() const { return _compMat; }
    /// True when the composite matrix was computed from these two matrix objects.
    bool isCompositeMatrixCurrent(const Math::zeMatrix44f* modelView, const Math::zeMatrix44f* projection) const
    {
        return _curMVMat == modelView && _curProjectionMat == projection;
    }
    /// The composite matrix becomes modelView × projection, computed from these two objects.
    void computeCompositeMatrix(const Math::zeMatrix44f* modelView, const Math::zeMatrix44f* projection);
    void invalidateCompositeMatrix();
    /// The composite matrix of the current state: recomputed only when the effective model-view
    /// or projection attribute changed since it was computed.
    const Math::zeMatrix44f& updateCompositeMatrix();

    /// Where the box [min, max] lies, in the clip space of `m`, relative to the view frustum:
    /// kBoxInside (every corner strictly inside every clip plane), kBoxOutside (every corner
    /// behind the eye, or every corner outside one plane), kBoxInsideOuter (crossing, but every
    /// corner inside the outer frustum) or kBoxCrossing. A corner on a plane counts as outside.
    static std::int32_t testBox(const Math::zeVec3f& min, const Math::zeVec3f& max, const Math::zeMatrix44f& m);
    /// 1 / the outer scale last accepted by any culling traversal (1 until then).
    static float getInverseOuterFrustCullScale() { return inverseOuterScale; }

    /// The class table of zeFrustCullTraversal; replacing it takes a reference and releases the
    /// old one.
    static zeTraversalFunctionList* _getTraversalFunctions() { return travProcs; }
    static void _setTraversalFunctions(zeTraversalFunctionList* table);

    static void arkRegisterUser();
    void userInstantiate(bool fromFileOrCopy) override;

#define zeFrustCullTraversal_FIELDS(FIELD)                                                              \
    FIELD(Math::zeMatrix44f, compMat, .def(Math::zeMatrix44f::kIdentity))                               \
    FIELD(void*, curMVMat)                                                                              \
    FIELD(void*, curProjectionMat)                                                                      \
    FIELD(zeSmartPointer<Attrs::zeClippingStateAttr>, cd, .construct())                                 \
    FIELD(float, outerFrustCullScale, .def(1.0f))                                                       \
    FIELD(float, outerScissorWindowScale, .def(2.0f))                                                   \
    FIELD(zeSmartPointer<Math::zeAABox>, boundingBox, .construct())
    ZE_FIELDS(zeFrustCullTraversal)

    /// The rendering traversal's class table, kept by the culling handler: unculled sub-graphs
    /// move it into _travProcs and back, so entering one counts no references (run-time only).
    zeSmartPointer<zeTraversalFunctionList> _renderingTable;

protected:
    void cacheTravProcs() override { _travProcs = travProcs; }
    /// Every node class is handled by zeFrustCullNode in `table`.
    static void _registerClass(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass);

private:
    static void registerClass(Core::zeMetaObject* nodeClass);
    static void userUnregister();

    static inline zeTraversalFunctionList* travProcs = nullptr;
    static inline float inverseOuterScale = 1.0f;
};

} // namespace Qel::Sg
