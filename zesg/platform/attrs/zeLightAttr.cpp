/*
 * Stores a light's attenuation factors unchecked and brings its run-time world placement back to
 * the local one.
 */
#include <zesg/platform/attrs/zeLightAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeLightAttr)
ZE_DEFINE_FIELDS(zeLightAttr)
ZE_DEFINE_OBJECT(zeLightList, zeLightAttr)

void zeLightAttr::setAttenuation(float constant, float linear, float quadratic)
{
    _constantAttenuation = constant;
    _linearAttenuation = linear;
    _quadraticAttenuation = quadratic;
}

void zeLightAttr::reset()
{
    // Whatever placement a light set had written is lost here.
    _worldPosition = _position;
    _worldDirection = _direction;
}

} // namespace Qel::Attrs
