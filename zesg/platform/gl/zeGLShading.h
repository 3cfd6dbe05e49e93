#pragma once

#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/math/zeVec4f.h>

namespace Qel::Gfx {

/// How vertices get their colour: unlit vertices take their own colours, or the current colour
/// (zeColorAttr) when they have none; lit vertices are coloured by the lights from the
/// material, their own colours standing in for the diffuse reflectance when they have some.
/// The scene's ambient light is black: ambient light comes from the lights. Specular light is
/// added after texturing. Every call needs the OpenGL context current.
class zeGLShading
{
public:
    /// Puts OpenGL's colour, lighting and material state in the state of the attributes'
    /// defaults.
    void open();
    void setColor(const Math::zeVec4f& color) { _color = color; }
    void setLighting(bool lighting);
    bool isLighting() const { return _lighting; }
    void setMaterial(const Attrs::zeMaterialAttr& material);

    /// Before drawing vertices with or without colours of their own.
    void beginVertices(bool hasColors) const;
    /// After drawing them: the material is whole again.
    void endVertices(bool hasColors) const;
    /// True when lit vertices with colours take them as their diffuse reflectance.
    bool colorsAreMaterial(bool hasColors) const { return hasColors && _lighting; }

private:
    Math::zeVec4f _color{1, 1, 1, 1};
    Math::zeVec4f _diffuse{0.8f, 0.8f, 0.8f, 1};
    bool _lighting = false;
};

} // namespace Qel::Gfx
