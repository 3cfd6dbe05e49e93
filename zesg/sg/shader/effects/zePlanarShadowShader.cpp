/*
 * Draws the children again as flat shadows, once for each light that is on. Shade pushes a set of
 * override attributes, has computeProjectionMatrices fill one world-space flattening matrix per
 * light, traverses the children for each light under a projection that contains that matrix, and
 * pops the overrides. Lights and matrix attributes sit in two lists paired by index, which
 * addLight extends together and postFileRead evens out. The render state attributes are shared by
 * the class's instances and made on demand.
 */
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zePlanarShadowShader, Attrs::zeLightList, Attrs::zeModelViewMatrixAttrList, zeGeometryList,
                 Attrs::zeAttrList, Math::zeVolume, Attrs::zeColorAttr, Attrs::zeStencilStateAttr,
                 Attrs::zeBlendFunctionAttr, Attrs::zeBlendStateAttr, Attrs::zeLightingStateAttr,
                 Attrs::zeTextureStateAttr, Attrs::zeAlphaStateAttr, Attrs::zeStencilFunctionAttr, Attrs::zeCullFaceAttr)
ZE_DEFINE_FIELDS(zePlanarShadowShader)

namespace {

template <class T>
T* makeStatic()
{
    // The reference this returns is held by the static pointer until releaseStatic gives it up.
    return T::_instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic));
}

template <class T>
void releaseStatic(T*& attribute)
{
    if (attribute != nullptr)
        attribute->decrementRefCount();
    // Nulling the pointer makes a second release do nothing, so reset and the last userRelease can
    // both run, and lets initializeStatics start afresh.
    attribute = nullptr;
}

float dot(const Math::zeVec4f& a, const Math::zeVec4f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

} // namespace

// ---- class-wide attributes ----------------------------------------------------------------------

bool zePlanarShadowShader::initializeStatics()
{
    if (staticsInited())
        return true;
    bf_black = makeStatic<Attrs::zeBlendFunctionAttr>();
    blendEnable0 = makeStatic<Attrs::zeBlendStateAttr>();
    lightDisable0 = makeStatic<Attrs::zeLightingStateAttr>();
    textureDisable0 = makeStatic<Attrs::zeTextureStateAttr>();
    alphaDisable = makeStatic<Attrs::zeAlphaStateAttr>();
    sf = makeStatic<Attrs::zeStencilFunctionAttr>();
    cullingDisable = makeStatic<Attrs::zeCullFaceAttr>();
    // Made last: it tells that the others exist.
    bf_blend = makeStatic<Attrs::zeBlendFunctionAttr>();
    if (bf_black == nullptr || blendEnable0 == nullptr || lightDisable0 == nullptr || textureDisable0 == nullptr ||
        alphaDisable == nullptr || sf == nullptr || cullingDisable == nullptr || bf_blend == nullptr)
    {
        // All or nothing: if one creation fails the others are given back, so staticsInited stays
        // false and a later call tries again.
        releaseStatics();
        return false;
    }
    bf_black->setSourceFactor(Attrs::ZE_ATTR_BLEND_ZERO);
    bf_black->setDestinationFactor(Attrs::ZE_ATTR_BLEND_ZERO);
    blendEnable0->setEnable(true);
    lightDisable0->setEnable(false);
    textureDisable0->setEnable(false);
    alphaDisable->setEnable(false);
    // Draw where no shadow is yet and mark the pixel, so overlapping triangles darken it once.
    sf->setReference(0);
    // With the stencil test on, the first triangle finds 0, passes and raises the value to 1; the
    // next one on that pixel finds 1 and is rejected. One shade draws its lights one after
    // another, so overlapping shadows of two lights darken the pixel once as well.
    sf->setFunction(Attrs::ZE_ATTR_COMPARE_EQUAL);
    sf->setOperations(Attrs::ZE_ATTR_STENCIL_KEEP, Attrs::ZE_ATTR_STENCIL_INCREMENT, Attrs::ZE_ATTR_STENCIL_INCREMENT);
    cullingDisable->setEnable(false);
    return true;
}

void zePlanarShadowShader::releaseStatics()
{
    releaseStatic(bf_blend);
    releaseStatic(bf_black);
    releaseStatic(blendEnable0);
    releaseStatic(lightDisable0);
    releaseStatic(textureDisable0);
    releaseStatic(alphaDisable);
    releaseStatic(sf);
    releaseStatic(cullingDisable);
}

void zePlanarShadowShader::userInstantiate(bool fromFileOrCopy)
{
    zeAttrSet::userInstantiate(fromFileOrCopy);
    // The first live shader makes the shared attributes and the last one to go frees them; shade
    // calls initializeStatics again, so a failure here is not final.
    if (liveInstances++ == 0)
        initializeStatics();
}

void zePlanarShadowShader::userRelease()
{
    if (--liveInstances == 0)
        releaseStatics();
    zeAttrSet::userRelease();
}

// ---- lights and plane -----------------------------------------------------------------------------

bool zePlanarShadowShader::addLight(Attrs::zeLightAttr* light)
{
    if (light == nullptr)
        return false;
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> matrix;
    matrix.adopt(Attrs::zeModelViewMatrixAttr::_instantiateFromPool(getMemoryPool()));
    if (matrix == nullptr || _mvmList->append(matrix) < 0)
        return false;
    if (_lights->append(light) >= 0)
        return true;
    // Drops the matrix appended above, because a matrix without its light would shift the pairing
    // of the lights added later.
    _mvmList->setCount(_mvmList->getCount() - 1);
    return false;
}

void zePlanarShadowShader::setShadowPlane(const Math::zeVec3f& n, float d)
{
    // For n = (0, 2, 0) and d = 3 the plane goes through (0, 6, 0) and w is -(4 * 3) = -12; check:
    // 2 * 6 - 12 = 0.
    _shadowPlane = Math::zeVec4f(n.x, n.y, n.z, -(n.x * n.x + n.y * n.y + n.z * n.z) * d);
}

void zePlanarShadowShader::appendGeometry(zeGeometry* geometry, Attrs::zeModelViewMatrixAttr* matrix,
                                          Attrs::zeAttr* blend)
{
    _geoms->append(geometry);
    _mats->append(matrix);
    _blendmats->append(blend);
}

Math::zeMatrix44f zePlanarShadowShader::flatteningMatrix(const Math::zeVec4f& plane, const Math::zeVec4f& light)
{
    const float p[4] = {plane.x, plane.y, plane.z, plane.w};
    const float l[4] = {light.x, light.y, light.z, light.w};
    const float along = dot(plane, light);
    Math::zeMatrix44f s;
    // Example: plane (0, 1, 0, 0) and a light at (0, 10, 0, 1) give along = 10. The point (1, 5,
    // 0, 1) maps to 10 * (1, 5, 0, 1) - 5 * (0, 10, 0, 1) = (10, 0, 0, 5), which after division by
    // w is (2, 0, 0) on the plane.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s.m[r * 4 + c] = (r == c ? along : 0.0f) - p[r] * l[c];
    return s;
}

Math::zeVec4f zePlanarShadowShader::homogeneousLight(const Attrs::zeLightAttr* light)
{
    if (light->getType() == Attrs::zeLightAttr::kDirectional)
    {
        const Math::zeVec3f& d = light->getDirection();
        // The direction is negated to point towards the light, and w = 0 places the light at
        // infinity, so its rays are parallel.
        return {-d.x, -d.y, -d.z, 0.0f};
    }
    const Math::zeVec3f& p = light->getPosition();
    return {p.x, p.y, p.z, 1.0f};
}

// ---- drawing ----------------------------------------------------------------------------------------

void zePlanarShadowShader::computeProjectionMatrices(zeCommonTraversal*)
{
    // The shorter list sets the bound, and a null light leaves its matrix as it was; shade skips
    // that pair too.
    const std::int32_t count = std::min(getLightCount(), _mvmList->getCount());
    for (std::int32_t i = 0; i < count; ++i)
        if (Attrs::zeModelViewMatrixAttr* matrix = _mvmList->get(i); matrix != nullptr)
            if (const Attrs::zeLightAttr* light = _lights->get(i))
                matrix->setMatrix(flatteningMatrix(_shadowPlane, homogeneousLight(light)));
}

void zePlanarShadowShader::pushOverrides(zeCommonTraversal* traversal) const
{
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    stacks->pushOverride(blendEnable0);
    stacks->pushOverride(lightDisable0);
    stacks->pushOverride(textureDisable0);
    stacks->pushOverride(_shadowColorAttr);
    stacks->pushOverride(alphaDisable);
    stacks->pushOverride(_stencilState);
    stacks->pushOverride(sf);
    stacks->pushOverride(cullingDisable);
    stacks->pushOverride(_shadowUseBlend ? bf_blend : bf_black);
}

void zePlanarShadowShader::popOverrides(zeCommonTraversal* traversal) const
{
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    // Pops in the reverse order of pushOverrides and picks the blend attribute by the same flag,
    // so _shadowUseBlend must not change between the two calls.
    stacks->popOverride(_shadowUseBlend ? bf_blend : bf_black);
    stacks->popOverride(cullingDisable);
    stacks->popOverride(sf);
    stacks->popOverride(_stencilState);
    stacks->popOverride(alphaDisable);
    stacks->popOverride(_shadowColorAttr);
    stacks->popOverride(textureDisable0);
    stacks->popOverride(lightDisable0);
    stacks->popOverride(blendEnable0);
}

void zePlanarShadowShader::shade(zeCommonTraversal* traversal)
{
    // Without memory for the per-node attributes there is nothing to draw with.
    if (!initializeStatics() || _shadowColorAttr == nullptr || _stencilState == nullptr || _lights == nullptr ||
        _mvmList == nullptr)
        return;
    _shadowColorAttr->setColor(_shadowColor);
    _stencilState->setEnable(_shadowUseStencil);
    pushOverrides(traversal);
    computeProjectionMatrices(traversal);
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    const std::int32_t count = std::min(getLightCount(), _mvmList->getCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        const Attrs::zeLightAttr* light = _lights->get(i);
        const Attrs::zeModelViewMatrixAttr* flattening = _mvmList->get(i);
        // A skipped light leaves the loop body before the projection is pushed, so pushes and pops
        // stay balanced.
        if (light == nullptr || flattening == nullptr || !stacks->getLightState(light))
            continue;
        // Putting the flattening into the projection lets the children's own model-view matrices
        // apply as usual: eye to world, flatten, back to eye, then project.
        Math::zeMatrix44f m;
        m.multiply(*traversal->getInverseViewMatrix(), flattening->getMatrix());
        m.multiply(m, *traversal->getViewMatrix());
        Math::zeMatrix44f projection;
        projection.multiply(m, traversal->getTopProjection());
        traversal->pushProjectionMatrix(&projection);
        zeTraverseGroup(traversal, this);
        traversal->popProjectionMatrix();
    }
    popOverrides(traversal);
}

void zePlanarShadowShader::reset()
{
    zeAttrSet::reset();
    _mats->removeAll();
    _geoms->removeAll();
    _blendmats->removeAll();
    _savedBounds = nullptr;
    _unused = nullptr;
    releaseStatics();
}

template <class T>
void ensure(zeSmartPointer<T>& list, Core::zeMemoryPool* pool)
{
    if (list == nullptr)
        list.adopt(T::_instantiateFromPool(pool));
}

void zePlanarShadowShader::postFileRead()
{
    zeAttrSet::postFileRead();
    // The lists are made with every shader, but a file may drop them.
    ensure(_lights, getMemoryPool());
    ensure(_mvmList, getMemoryPool());
    ensure(_mats, getMemoryPool());
    ensure(_geoms, getMemoryPool());
    ensure(_blendmats, getMemoryPool());
    ensure(_shadowColorAttr, getMemoryPool());
    ensure(_stencilState, getMemoryPool());
    const std::int32_t lights = getLightCount();
    // A file with 3 lights and 1 matrix gets 2 more; otherwise shade would stop at the shorter
    // list and leave the last lights without shadows.
    for (std::int32_t i = _mvmList->getCount(); i < lights; ++i)
    {
        zeSmartPointer<Attrs::zeModelViewMatrixAttr> matrix;
        matrix.adopt(Attrs::zeModelViewMatrixAttr::_instantiateFromPool(getMemoryPool()));
        _mvmList->append(matrix);
    }
}

} // namespace Qel::Sg
