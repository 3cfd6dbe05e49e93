/*
 * Passes lighting and colour attributes on to state.lights and state.shading. Lights are handed
 * over together with the model-view matrix in force when they are applied, so the order of
 * transforms and lights matters. Materials, the colour and the lighting switch need no matrix.
 */
#include <zesg/platform/gl/zeGLLightingHandlers.h>

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/gl/zeGLState.h>

namespace Qel::Gfx {

namespace {

using namespace Attrs;

void applyLight(zeGLState& state, zeLightAttr& light)
{
    state.lights.place(light, state.modelView);
}

void applyLightState(zeGLState& state, zeLightStateAttr& lightState)
{
    // setState() runs each time, and isFirst() is asked only after it fails, so a light state that
    // fits does not use up the warning. The count in the message is the number of slots opened.
    if (!state.lights.setState(lightState.getUnit(), lightState.getLight(), lightState.getState(), state.modelView) &&
        state.isFirst(zeGLState::kWarnLightsExhausted))
        Core::zeReportWarning("zeGLVisualContext: more lights are on than the device has (%d); the others stay off",
                              state.lights.getLightCount());
}

void applyLighting(zeGLState& state, zeLightingStateAttr& lighting)
{
    state.shading.setLighting(lighting.isEnabled());
}

void applyMaterial(zeGLState& state, zeMaterialAttr& material)
{
    state.shading.setMaterial(material);
}

void applyColor(zeGLState& state, zeColorAttr& color)
{
    state.shading.setColor(color.getColor());
}

} // namespace

void zeGLLightingHandlers::install(zeGLAttributeTable& table)
{
    table.install<zeLightAttr, &applyLight>();
    table.install<zeLightStateAttr, &applyLightState>();
    table.install<zeLightingStateAttr, &applyLighting>();
    table.install<zeMaterialAttr, &applyMaterial>();
    table.install<zeColorAttr, &applyColor>();
}

} // namespace Qel::Gfx
