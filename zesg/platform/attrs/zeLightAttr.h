#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/platform/math/zeVec4fMetaField.h>

#include <limits>

namespace Qel::Attrs {

/// A light source: its type, its position and direction in the coordinates of the model-view
/// matrix current when it is applied, its colours, its distance attenuation (1 / (constant +
/// linear × d + quadratic × d²) within the range) and, for spot lights, the cone: the half angle
/// in degrees and the exponent of the falloff towards its edge. The world position and
/// direction are run-time copies that whoever places the light (a light set) keeps up to date.
/// A light switches on through a zeLightStateAttr.
class zeLightAttr : public zeAttr
{
    ZE_OBJECT(zeLightAttr, zeAttr)

public:
    ZE_ENUM(LIGHT_TYPE, kDirectional = 0, kPoint = 1, kSpot = 2)

    LIGHT_TYPE getType() const { return _type; }
    void setType(LIGHT_TYPE type) { _type = type; }
    const Math::zeVec3f& getPosition() const { return _position; }
    void setPosition(const Math::zeVec3f& position) { _position = position; }
    const Math::zeVec3f& getDirection() const { return _direction; }
    void setDirection(const Math::zeVec3f& direction) { _direction = direction; }
    const Math::zeVec4f& getAmbient() const { return _ambient; }
    void setAmbient(const Math::zeVec4f& color) { _ambient = color; }
    const Math::zeVec4f& getDiffuse() const { return _diffuse; }
    void setDiffuse(const Math::zeVec4f& color) { _diffuse = color; }
    const Math::zeVec4f& getSpecular() const { return _specular; }
    void setSpecular(const Math::zeVec4f& color) { _specular = color; }
    void setAttenuation(float constant, float linear, float quadratic);
    float getConstantAttenuation() const { return _constantAttenuation; }
    float getLinearAttenuation() const { return _linearAttenuation; }
    float getQuadraticAttenuation() const { return _quadraticAttenuation; }
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }
    float getCutOffAngle() const { return _cutOffAngle; }
    void setCutOffAngle(float degrees) { _cutOffAngle = degrees; }
    float getSpotExponent() const { return _spotExponent; }
    void setSpotExponent(float exponent) { _spotExponent = exponent; }
    const Math::zeVec3f& getWorldPosition() const { return _worldPosition; }
    void setWorldPosition(const Math::zeVec3f& position) { _worldPosition = position; }
    const Math::zeVec3f& getWorldDirection() const { return _worldDirection; }
    void setWorldDirection(const Math::zeVec3f& direction) { _worldDirection = direction; }

    /// The world position and direction become the local ones again.
    void reset() override;

#define zeLightAttr_FIELDS(FIELD)                                                                       \
    FIELD(LIGHT_TYPE, type, .def(kDirectional))                                                         \
    FIELD(Math::zeVec3f, position)                                                                      \
    FIELD(Math::zeVec3f, direction, .def(Math::zeVec3f(0, 0, -1)))                                      \
    FIELD(Math::zeVec4f, ambient, .def(Math::zeVec4f(0, 0, 0, 1)))                                      \
    FIELD(Math::zeVec4f, diffuse, .def(Math::zeVec4f(1, 1, 1, 1)))                                      \
    FIELD(Math::zeVec4f, specular, .def(Math::zeVec4f(1, 1, 1, 1)))                                     \
    FIELD(float, constantAttenuation, .def(1.0f))                                                       \
    FIELD(float, linearAttenuation)                                                                     \
    FIELD(float, quadraticAttenuation)                                                                  \
    FIELD(float, range, .def(std::numeric_limits<float>::max()))                                        \
    FIELD(float, cutOffAngle, .def(45.0f))                                                              \
    FIELD(float, spotExponent)                                                                          \
    FIELD(Math::zeVec3f, worldPosition, .notPersistent())                                               \
    FIELD(Math::zeVec3f, worldDirection, .def(Math::zeVec3f(0, 0, -1)).notPersistent())
    ZE_FIELDS(zeLightAttr)
};

/// A counted list of lights.
class zeLightList : public Core::zeTObjectList<zeLightAttr, Core::zeObjectList>
{
    ZE_OBJECT(zeLightList, Core::zeObjectList)
};

} // namespace Qel::Attrs
