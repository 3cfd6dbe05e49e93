#include <zesg/platform/gl/zeGLShading.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <algorithm>

namespace Qel::Gfx {

namespace {

void setMaterialColor(GLenum parameter, const Math::zeVec4f& color)
{
    const GLfloat values[4] = {color.x, color.y, color.z, color.w};
    glMaterialfv(GL_FRONT_AND_BACK, parameter, values);
}

} // namespace

void zeGLShading::open()
{
    _color = {1, 1, 1, 1};
    _diffuse = {0.8f, 0.8f, 0.8f, 1};
    setLighting(false);
    const GLfloat black[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    // Back faces, drawn where culling is off (open surfaces, leaves, cloth), are lit on their
    // own side instead of showing the light that falls on the front.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glDisable(GL_COLOR_MATERIAL);
    // OpenGL's material defaults are those of zeMaterialAttr.
}

void zeGLShading::setLighting(bool lighting)
{
    _lighting = lighting;
    zeGLEnable(GL_LIGHTING, lighting);
}

void zeGLShading::setMaterial(const Attrs::zeMaterialAttr& material)
{
    _diffuse = material.getDiffuse();
    setMaterialColor(GL_AMBIENT, material.getAmbient());
    setMaterialColor(GL_DIFFUSE, _diffuse);
    setMaterialColor(GL_SPECULAR, material.getSpecular());
    setMaterialColor(GL_EMISSION, material.getEmissive());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material.getShininess(), 0.0f, 128.0f));
}

void zeGLShading::beginVertices(bool hasColors) const
{
    if (!hasColors)
        glColor4f(_color.x, _color.y, _color.z, _color.w);
    else if (colorsAreMaterial(hasColors))
        glEnable(GL_COLOR_MATERIAL);
}

void zeGLShading::endVertices(bool hasColors) const
{
    if (!colorsAreMaterial(hasColors))
        return;
    // Colour material left the last vertex colour in the material.
    glDisable(GL_COLOR_MATERIAL);
    setMaterialColor(GL_DIFFUSE, _diffuse);
}

} // namespace Qel::Gfx
