/*
 * Maps light units onto the limited number of lights OpenGL has. A slot stands for one OpenGL
 * light and remembers the unit and light it serves; a unit of -1 marks it free. place() records
 * the matrix a light was applied under, setState() turns units on or off, and both send a light's
 * values through upload(). open() has to come first, as it sets the number of slots.
 */
#include <zesg/platform/gl/zeGLLights.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <algorithm>

namespace Qel::Gfx {

namespace {

using Attrs::zeLightAttr;

void setColor(GLenum light, GLenum parameter, const Math::zeVec4f& color)
{
    const GLfloat values[4] = {color.x, color.y, color.z, color.w};
    glLightfv(light, parameter, values);
}

/// Position and cone. A directional light's position is the direction towards it.
void setGeometry(GLenum id, const zeLightAttr& light)
{
    const Math::zeVec3f& p = light.getPosition();
    const Math::zeVec3f& d = light.getDirection();
    const bool directional = light.getType() == zeLightAttr::kDirectional;
    // The fourth value is 0 for a direction and 1 for a point, so a directional light shining
    // along (0, -1, 0) is sent as (0, 1, 0, 0).
    const GLfloat position[4] = {directional ? -d.x : p.x, directional ? -d.y : p.y, directional ? -d.z : p.z,
                                 directional ? 0.0f : 1.0f};
    glLightfv(id, GL_POSITION, position);
    const GLfloat direction[3] = {d.x, d.y, d.z};
    glLightfv(id, GL_SPOT_DIRECTION, direction);
    const bool spot = light.getType() == zeLightAttr::kSpot;
    // A cutoff of 180 is OpenGL's value for no cone. Otherwise it accepts only 0 to 90, and
    // exponents of 0 to 128, so a spot's cutoff of 120 is sent as 90.
    glLightf(id, GL_SPOT_CUTOFF, spot ? std::clamp(light.getCutOffAngle(), 0.0f, 90.0f) : 180.0f);
    glLightf(id, GL_SPOT_EXPONENT, spot ? std::clamp(light.getSpotExponent(), 0.0f, 128.0f) : 0.0f);
}

} // namespace

void zeGLLights::open(std::int32_t lightCount)
{
    _slots.assign(static_cast<std::size_t>(lightCount), Slot{});
    for (std::int32_t slot = 0; slot < lightCount; ++slot)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(slot));
}

void zeGLLights::close()
{
    for (std::int32_t slot = 0; slot < getLightCount(); ++slot)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(slot));
    _slots.clear();
    _placements.clear();
}

bool zeGLLights::isOn(std::int32_t light) const
{
    return light >= 0 && light < getLightCount() && _slots[static_cast<std::size_t>(light)].unit >= 0;
}

std::int32_t zeGLLights::findSlot(std::int32_t unit) const
{
    for (std::int32_t slot = 0; slot < getLightCount(); ++slot)
        if (_slots[static_cast<std::size_t>(slot)].unit == unit)
            return slot;
    return -1;
}

const Math::zeMatrix44f* zeGLLights::findPlacement(const zeLightAttr& light) const
{
    for (const Placement& placement : _placements)
        if (placement.light.get() == &light)
            return &placement.modelView;
    return nullptr;
}

void zeGLLights::place(zeLightAttr& light, const Math::zeMatrix44f& modelView)
{
    const auto placed = std::find_if(_placements.begin(), _placements.end(),
                                     [&](const Placement& placement) { return placement.light.get() == &light; });
    if (placed != _placements.end())
        placed->modelView = modelView;
    else
        _placements.push_back({&light, modelView});
    // OpenGL keeps its own transformed copy of a light, so each slot that already holds this one
    // is sent again under the new matrix.
    for (std::int32_t slot = 0; slot < getLightCount(); ++slot)
        if (_slots[static_cast<std::size_t>(slot)].light.get() == &light)
            upload(slot, light, modelView, modelView);
}

bool zeGLLights::setState(std::int32_t unit, zeLightAttr* light, bool on, const Math::zeMatrix44f& modelView)
{
    std::int32_t slot = findSlot(unit);
    if (!on || light == nullptr)
    {
        if (slot >= 0)
        {
            glDisable(GL_LIGHT0 + static_cast<GLenum>(slot));
            _slots[static_cast<std::size_t>(slot)] = Slot{};
        }
        return true;
    }
    // A unit that is already on keeps its slot; otherwise the first free one is taken. With all
    // slots in use, nothing changes and the result is false.
    if (slot < 0)
        slot = findSlot(-1);
    if (slot < 0)
        return false;
    _slots[static_cast<std::size_t>(slot)] = Slot{unit, light};
    const Math::zeMatrix44f* placement = findPlacement(*light);
    // A light that has no recorded placement takes the matrix current now.
    upload(slot, *light, placement != nullptr ? *placement : modelView, modelView);
    glEnable(GL_LIGHT0 + static_cast<GLenum>(slot));
    return true;
}

void zeGLLights::upload(std::int32_t slot, const zeLightAttr& light, const Math::zeMatrix44f& placement,
                        const Math::zeMatrix44f& current)
{
    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(slot);
    setColor(id, GL_AMBIENT, light.getAmbient());
    setColor(id, GL_DIFFUSE, light.getDiffuse());
    setColor(id, GL_SPECULAR, light.getSpecular());
    glLightf(id, GL_CONSTANT_ATTENUATION, std::max(light.getConstantAttenuation(), 0.0f));
    glLightf(id, GL_LINEAR_ATTENUATION, std::max(light.getLinearAttenuation(), 0.0f));
    glLightf(id, GL_QUADRATIC_ATTENUATION, std::max(light.getQuadraticAttenuation(), 0.0f));
    // OpenGL takes positions and directions in the coordinates of the matrix current now.
    const bool moved = !(placement == current);
    if (moved)
        glLoadMatrixf(placement.m);
    setGeometry(id, light);
    if (moved)
        glLoadMatrixf(current.m);
}

void zeGLLights::sweep()
{
    // One reference left means that the placement itself is the light's last holder.
    std::erase_if(_placements, [](const Placement& placement) { return placement.light->getRefCount() <= 1; });
}

} // namespace Qel::Gfx
