#pragma once

#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/platform/math/zeVec4f.h>
#include <zesg/platform/math/zeVec4fMetaField.h>
#include <zesg/sg/shader/zeShaderProcessor.h>

namespace Qel::Sg {

/// Planar shadows for shaders built from description files: every frame it writes the matrix
/// that flattens the sub-graph onto the shadow plane, as seen from the light, into the
/// model-view attribute (the model-view matrix in force × the flattening in eye space) and the
/// projection attribute (the flattening × the projection in force) that the shader's passes push.
/// The light is the first one switched on above the shader when it is configured; without one
/// the stored position or direction is used.
class zePlanarShadowProcessor : public zeShaderProcessor
{
    ZE_OBJECT(zePlanarShadowProcessor, zeShaderProcessor)

public:
    /// False when neither matrix attribute is set; otherwise finds the light and succeeds.
    bool configure(zeSimpleShader* shader, Gfx::zeCapabilityManager* capabilities) override;
    /// Takes the light's place and kind, then writes the matrices.
    void update(zeSimpleShader* shader, zeCommonTraversal* traversal) override;

    void setModelViewMatrixAttr(Attrs::zeModelViewMatrixAttr* attribute) { _modelViewMatrix = attribute; }
    void setProjectionMatrixAttr(Attrs::zeProjectionMatrixAttr* attribute) { _projectionMatrix = attribute; }
    void setShadowPlane(const Math::zeVec4f& plane) { _shadowPlane = plane; }
    void setLightPosition(const Math::zeVec3f& position) { _lightPosition = position; }
    void setLightDirection(const Math::zeVec3f& direction) { _lightDirection = direction; }
    void setPerspective(bool perspective) { _isPerspective = perspective; }
    void setLight(Attrs::zeLightAttr* light) { _light = light; }
    Attrs::zeLightAttr* getLight() const { return _light.get(); }

#define zePlanarShadowProcessor_FIELDS(FIELD)                                                           \
    FIELD(zeSmartPointer<Attrs::zeModelViewMatrixAttr>, modelViewMatrix, .notPersistent())              \
    FIELD(zeSmartPointer<Attrs::zeProjectionMatrixAttr>, projectionMatrix, .notPersistent())            \
    FIELD(Math::zeVec4f, shadowPlane, .def(Math::zeVec4f(0, 1, 0, 0)))                                  \
    FIELD(Math::zeVec3f, lightPosition)                                                                 \
    FIELD(Math::zeVec3f, lightDirection, .def(Math::zeVec3f(0, 1, 0)))                                  \
    FIELD(bool, isPerspective, .def(true))                                                              \
    FIELD(zeSmartPointer<Attrs::zeLightAttr>, light)
    ZE_FIELDS(zePlanarShadowProcessor)
};

} // namespace Qel::Sg
