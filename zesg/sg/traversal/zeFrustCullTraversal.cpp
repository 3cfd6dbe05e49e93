#include <zesg/sg/traversal/zeFrustCullTraversal.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/traversal/zeFrustCullTraversalHandlers.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeFrustCullTraversal, Attrs::zeClippingStateAttr, Math::zeAABox)
ZE_DEFINE_FIELDS(zeFrustCullTraversal)

namespace {

// The culling rows, most derived classes first (see zeTraversal::_applyRules).
const zeTraversalRule kCullingRows[] = {
    {&zePlanarShadowShader::getClassTypeLazy, &zeFrustCullPlanarShadowShader},
    {&zeNode::getClassTypeLazy, &zeFrustCullNode},
};

constexpr std::uint32_t kAllPlanes = 63;

/// A point in clip space.
struct zeClipPoint
{
    float v[4];
};

/// The eight corners of the box [min, max] in the clip space of `m`: the minimum corner
/// transformed, plus every combination of the three edges, which are the sizes times the first
/// three rows of `m`.
void formCorners(const Math::zeVec3f& min, const Math::zeVec3f& max, const Math::zeMatrix44f& m,
                 zeClipPoint (&corners)[8])
{
    const float* r = m.m;
    const Math::zeVec3f size = max - min;
    // Corner k adds the edges of its set bits in the order x, y, z, each to the corner without
    // that edge: the same sums as adding them one by one to the minimum corner.
    for (int j = 0; j < 4; ++j)
    {
        const float ex = size.x * r[j];
        const float ey = size.y * r[4 + j];
        const float ez = size.z * r[8 + j];
        corners[0].v[j] = min.x * r[j] + min.y * r[4 + j] + min.z * r[8 + j] + r[12 + j];
        corners[1].v[j] = corners[0].v[j] + ex;
        corners[2].v[j] = corners[0].v[j] + ey;
        corners[3].v[j] = corners[1].v[j] + ey;
        for (int k = 4; k < 8; ++k)
            corners[k].v[j] = corners[k - 4].v[j] + ez;
    }
}

/// One bit per clip plane the point lies strictly inside of, with x, y and z of the point scaled
/// by `scale` and w unchanged: the planes of the frustum enlarged by 1 / scale.
std::uint32_t insideCode(const zeClipPoint& p, float scale)
{
    const float x = p.v[0] * scale;
    const float y = p.v[1] * scale;
    const float z = p.v[2] * scale;
    const float w = p.v[3];
    return static_cast<std::uint32_t>(-w < x) | static_cast<std::uint32_t>(x < w) << 1 |
           static_cast<std::uint32_t>(-w < y) << 2 | static_cast<std::uint32_t>(y < w) << 3 |
           static_cast<std::uint32_t>(-w < z) << 4 | static_cast<std::uint32_t>(z < w) << 5;
}

bool allBehindEye(const zeClipPoint (&corners)[8])
{
    for (const zeClipPoint& corner : corners)
        if (!(corner.v[3] < 0.0f))
            return false;
    return true;
}

bool isEmptyBox(const Math::zeVec3f& min, const Math::zeVec3f& max)
{
    return !(min.x <= max.x && min.y <= max.y && min.z <= max.z);
}

} // namespace

// ---- class table ----------------------------------------------------------------------------

void zeFrustCullTraversal::arkRegisterUser()
{
    installClassTable(travProcs, &registerClass);
    _Meta->registerClassDestructor(&userUnregister);
}

void zeFrustCullTraversal::userUnregister()
{
    releaseClassTable(travProcs, &registerClass);
    inverseOuterScale = 1.0f;
}

void zeFrustCullTraversal::registerClass(Core::zeMetaObject* nodeClass)
{
    _registerClass(travProcs, nodeClass);
}

// The culling handler finds each node's own handler in the rendering traversal's table when it
// runs, so this table needs no rule of the rendering traversal.
void zeFrustCullTraversal::_registerClass(zeTraversalFunctionList* table, Core::zeMetaObject* nodeClass)
{
    _applyRules(table, nodeClass, kCullingRows);
}

void zeFrustCullTraversal::_setTraversalFunctions(zeTraversalFunctionList* table)
{
    if (table != nullptr)
        table->incrementRefCount();
    if (travProcs != nullptr)
        travProcs->decrementRefCount();
    travProcs = table;
}

void zeFrustCullTraversal::userInstantiate(bool fromFileOrCopy)
{
    zeCommonTraversal::userInstantiate(fromFileOrCopy);
    if (fromFileOrCopy)
        return;
    setMode(FRUST_CULL);
    _cd->setEnable(false);
}

void zeFrustCullTraversal::reset()
{
    zeCommonTraversal::reset();
    invalidateCompositeMatrix();
}

// ---- outer frustum ----------------------------------------------------------------------------

bool zeFrustCullTraversal::setOuterFrustCullScale(float scale)
{
    if (!(scale >= 1.0f && scale < _outerScissorWindowScale))
        return false;
    _outerFrustCullScale = scale;
    inverseOuterScale = 1.0f / scale;
    return true;
}

bool zeFrustCullTraversal::setOuterScissorWindowScale(float scale)
{
    if (!(scale >= 1.0f && scale > _outerFrustCullScale))
        return false;
    _outerScissorWindowScale = scale;
    return true;
}

// ---- composite matrix -------------------------------------------------------------------------

void zeFrustCullTraversal::computeCompositeMatrix(const Math::zeMatrix44f* modelView,
                                                  const Math::zeMatrix44f* projection)
{
    _compMat.multiply(*modelView, *projection);
    // Only the identities are kept, to recognise the two objects again.
    _curMVMat = const_cast<Math::zeMatrix44f*>(modelView);
    _curProjectionMat = const_cast<Math::zeMatrix44f*>(projection);
}

void zeFrustCullTraversal::invalidateCompositeMatrix()
{
    _curMVMat = nullptr;
    _curProjectionMat = nullptr;
}

const Math::zeMatrix44f& zeFrustCullTraversal::updateCompositeMatrix()
{
    const Math::zeMatrix44f* modelView = &getTopMatrix();
    const Math::zeMatrix44f* projection = &getTopProjection();
    if (!isCompositeMatrixCurrent(modelView, projection))
        computeCompositeMatrix(modelView, projection);
    return _compMat;
}

// ---- box test ---------------------------------------------------------------------------------

std::int32_t zeFrustCullTraversal::testBox(const Math::zeVec3f& min, const Math::zeVec3f& max,
                                           const Math::zeMatrix44f& m)
{
    if (isEmptyBox(min, max))
        return kBoxOutside;
    zeClipPoint corners[8];
    formCorners(min, max, m, corners);
    // Behind the eye the signs of w flip the plane tests, so such a box can pass them all.
    if (allBehindEye(corners))
        return kBoxOutside;
    std::uint32_t insideAny = 0;
    std::uint32_t insideAll = kAllPlanes;
    for (const zeClipPoint& corner : corners)
    {
        const std::uint32_t code = insideCode(corner, 1.0f);
        insideAny |= code;
        insideAll &= code;
    }
    if (insideAny != kAllPlanes)
        return kBoxOutside;
    if (insideAll == kAllPlanes)
        return kBoxInside;
    if (inverseOuterScale == 1.0f)
        return kBoxCrossing;
    std::uint32_t insideOuter = kAllPlanes;
    for (const zeClipPoint& corner : corners)
        insideOuter &= insideCode(corner, inverseOuterScale);
    return insideOuter == kAllPlanes ? kBoxInsideOuter : kBoxCrossing;
}

} // namespace Qel::Sg
