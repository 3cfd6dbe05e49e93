#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeVec4fMetaField.h>

namespace Qel::Attrs {

/// How lit surfaces reflect light: the colours (r, g, b, a) they reflect of the ambient, diffuse
/// and specular light, the colour they emit, and the shininess (the exponent of the specular
/// highlight, 0 to 128).
class zeMaterialAttr : public zeAttr
{
    ZE_OBJECT(zeMaterialAttr, zeAttr)

public:
    const Math::zeVec4f& getAmbient() const { return _ambient; }
    void setAmbient(const Math::zeVec4f& color) { _ambient = color; }
    const Math::zeVec4f& getDiffuse() const { return _diffuse; }
    void setDiffuse(const Math::zeVec4f& color) { _diffuse = color; }
    const Math::zeVec4f& getSpecular() const { return _specular; }
    void setSpecular(const Math::zeVec4f& color) { _specular = color; }
    const Math::zeVec4f& getEmissive() const { return _emissive; }
    void setEmissive(const Math::zeVec4f& color) { _emissive = color; }
    float getShininess() const { return _shininess; }
    void setShininess(float shininess) { _shininess = shininess; }

#define zeMaterialAttr_FIELDS(FIELD)                                                                    \
    FIELD(Math::zeVec4f, ambient, .def(Math::zeVec4f(0.2f, 0.2f, 0.2f, 1)))                             \
    FIELD(Math::zeVec4f, diffuse, .def(Math::zeVec4f(0.8f, 0.8f, 0.8f, 1)))                             \
    FIELD(Math::zeVec4f, specular, .def(Math::zeVec4f(0, 0, 0, 1)))                                     \
    FIELD(Math::zeVec4f, emissive, .def(Math::zeVec4f(0, 0, 0, 1)))                                     \
    FIELD(float, shininess)
    ZE_FIELDS(zeMaterialAttr)
};

} // namespace Qel::Attrs
