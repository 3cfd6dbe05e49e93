/*
 * Keeps the matrix attributes of a planar shadow up to date. Configure picks the light; each
 * update then builds the flattening from light and plane, combines it with the traversal's current
 * matrices and writes it into whichever of the two attributes is set.
 */
#include <zesg/sg/shader/effects/zePlanarShadowProcessor.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zePlanarShadowProcessor, Attrs::zeModelViewMatrixAttr, Attrs::zeProjectionMatrixAttr,
                 Attrs::zeLightAttr)
ZE_DEFINE_FIELDS(zePlanarShadowProcessor)

bool zePlanarShadowProcessor::configure(zeSimpleShader* shader, Gfx::zeCapabilityManager*)
{
    if (_modelViewMatrix == nullptr && _projectionMatrix == nullptr)
        return false;
    _light = zeLightStateSet::findFirstActiveLight(shader);
    return true;
}

void zePlanarShadowProcessor::update(zeSimpleShader*, zeCommonTraversal* traversal)
{
    if (_light != nullptr)
    {
        // The light's values are taken again at each update, so a light that moves or changes its
        // type is followed; with no light the stored values stay in force.
        _isPerspective = _light->getType() != Attrs::zeLightAttr::kDirectional;
        _lightPosition = _light->getPosition();
        _lightDirection = _light->getDirection();
    }
    const Math::zeVec4f light = _isPerspective
                                    ? Math::zeVec4f(_lightPosition.x, _lightPosition.y, _lightPosition.z, 1.0f)
                                    : Math::zeVec4f(-_lightDirection.x, -_lightDirection.y, -_lightDirection.z, 0.0f);
    Math::zeMatrix44f eyeFlattening;
    // Vectors are rows, so the product reads from left to right: eye to world, flatten, world back
    // to eye.
    eyeFlattening.multiply(*traversal->getInverseViewMatrix(), zePlanarShadowShader::flatteningMatrix(_shadowPlane, light));
    eyeFlattening.multiply(eyeFlattening, *traversal->getViewMatrix());
    if (_modelViewMatrix != nullptr)
        _modelViewMatrix->getMatrix().multiply(traversal->getTopMatrix(), eyeFlattening);
    if (_projectionMatrix != nullptr)
        _projectionMatrix->getMatrix().multiply(eyeFlattening, traversal->getTopProjection());
}

} // namespace Qel::Sg
