/*
 * Lights flat squares and checks their colours against values worked out by hand. Helpers build
 * lights without specular and materials without ambient, so what is left is the diffuse term, and
 * a face turned away comes out black. A light shows only when three things are set: the light
 * itself, a light state that ties it to a unit, and the lighting switch. Order within a draw
 * matters, because a light takes its place from the model view matrix current when it is applied.
 */
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include "tests/gl/zeGLTestSupport.h"
#include "tests/support/zeWarningCollector.h"

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Test;

namespace {

/// A square with one normal and, unless `argb` is 0, one colour for its vertices.
zeSmartPointer<zeGeometryAttr> makeLitSquare(float x0, float x1, const Math::zeVec3f& normal, std::uint32_t argb = 0)
{
    zeSmartPointer<zeGeometryAttr> geometry = zeGeometryAttr::_instantiateRef();
    // Zero means no colours at all, so a square in transparent black cannot be asked for. setColor
    // below still runs for each vertex in that case, with no colour component in the format.
    const std::uint32_t colors = argb != 0 ? Gfx::zeVertexFormat::kColors : 0;
    geometry->configureVertexArray(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kNormals | colors, 4, 0);
    const float corners[4][2] = {{x0, -0.5f}, {x1, -0.5f}, {x0, 0.5f}, {x1, 0.5f}};
    for (std::int32_t i = 0; i < 4; ++i)
    {
        geometry->setPosition(i, {corners[i][0], corners[i][1], 0});
        geometry->setNormal(i, normal);
        geometry->setColor(i, argb);
    }
    geometry->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS, 1, 0);
    geometry->setPrimitiveLength(0, 4);
    return geometry;
}

zeSmartPointer<zeLightAttr> makeLight(const Math::zeVec4f& diffuse)
{
    zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
    light->setDiffuse(diffuse);
    // Black specular removes highlights, so the tests can compare exact colours.
    light->setSpecular({0, 0, 0, 1});
    return light;
}

// Ties a light to a unit and switches it on or off there. `light` may be null, which empties the
// unit.
zeSmartPointer<zeLightStateAttr> makeLightState(zeLightAttr* light, std::uint16_t unit, bool on = true)
{
    zeSmartPointer<zeLightStateAttr> state = zeLightStateAttr::_instantiateRef();
    state->setLight(light);
    state->setUnit(unit);
    state->setState(on);
    return state;
}

// The overall switch: with it off, lights and material have no effect, even if their units are
// still on.
zeSmartPointer<zeLightingStateAttr> lighting(bool on)
{
    zeSmartPointer<zeLightingStateAttr> state = zeLightingStateAttr::_instantiateRef();
    state->setEnable(on);
    return state;
}

zeSmartPointer<zeMaterialAttr> makeMaterial(const Math::zeVec4f& diffuse)
{
    zeSmartPointer<zeMaterialAttr> material = zeMaterialAttr::_instantiateRef();
    material->setDiffuse(diffuse);
    // Black ambient keeps ambient light out of the result; a face no light reaches is then exactly
    // black and not dark grey.
    material->setAmbient({0, 0, 0, 1});
    return material;
}

class zeGLLightingTest : public zeGLTest
{
protected:
    /// A face towards the eye on the left, one away from it on the right.
    zeSmartPointer<zeGeometryAttr> towards = makeLitSquare(-0.9f, -0.1f, {0, 0, 1});
    zeSmartPointer<zeGeometryAttr> away = makeLitSquare(0.1f, 0.9f, {0, 0, -1});
    zeSmartPointer<zeMaterialAttr> red = makeMaterial({1, 0, 0, 1});
};

TEST_F(zeGLLightingTest, ALightLightsTheFaceTowardsItAndNotTheOneAway)
{
    // The default light shines down −z, into the picture.
    zeSmartPointer<zeLightAttr> light = makeLight({1, 1, 1, 1});
    draw({light, makeLightState(light, 0), lighting(true), red, towards, away});
    EXPECT_EQ(pixel(16, 32), kRed);
    EXPECT_EQ(pixel(48, 32), kBlack);

    // Lighting itself stays on from the first draw, so with its only light off the face turns
    // black rather than unlit.
    draw({clear, makeLightState(light, 0, false), towards});
    EXPECT_EQ(pixel(16, 32), kBlack);
    // Unlit, both faces take the current colour, white here since none was set. The red material
    // and the normals no longer count.
    draw({clear, lighting(false), towards, away});
    EXPECT_EQ(pixel(16, 32), kWhite);
    EXPECT_EQ(pixel(48, 32), kWhite);
}

TEST_F(zeGLLightingTest, LightsArePlacedUnderTheModelViewMatrixTheyWereAppliedWith)
{
    zeSmartPointer<zeModelViewMatrixAttr> turned = zeModelViewMatrixAttr::_instantiateRef();
    Math::zeMatrix44f halfTurn;
    // Half a turn about y sends the default direction −z to +z, so the light reaches the face on
    // the right, whose normal is −z.
    halfTurn.makeRotationRadians(3.14159265f, {0, 1, 0});
    turned->setMatrix(halfTurn);
    zeSmartPointer<zeLightAttr> light = makeLight({1, 1, 1, 1});
    // The identity follows the light so that the squares themselves are not turned. The light
    // state comes under the identity as well and must not place the light again.
    draw({turned, light, zeModelViewMatrixAttr::getIdentityAttr(), makeLightState(light, 3), lighting(true), red,
          towards, away});
    EXPECT_EQ(pixel(16, 32), kBlack);
    EXPECT_EQ(pixel(48, 32), kRed);

    // A light never applied is placed where its state switches it on.
    ASSERT_TRUE(restart());
    zeSmartPointer<zeLightAttr> unplaced = makeLight({1, 1, 1, 1});
    // The light itself is missing from this list, so it is placed when its state is applied, while
    // the turned matrix is still current.
    draw({turned, makeLightState(unplaced, 0), zeModelViewMatrixAttr::getIdentityAttr(), lighting(true), red, towards,
          away});
    EXPECT_EQ(pixel(48, 32), kRed);
}

TEST_F(zeGLLightingTest, LightUnitsShareTheDeviceLights)
{
    zeWarningCollector warnings;
    const std::int32_t deviceLights = context->getUnitCount(Gfx::ZE_GFX_CAPABILITY_LIGHTS);
    zeSmartPointer<zeDisplayListAttr> dim = zeDisplayListAttr::_instantiateRef();
    // Each light gives 1/n of full blue for n device lights, so all of them together add up to
    // exactly full blue.
    zeSmartPointer<zeLightAttr> blue = makeLight({0, 0, 1.0f / static_cast<float>(deviceLights), 1});
    // Units from 100 up show that a unit number is not the number of a device light. The loop
    // fills the device lights, which leaves none for unit 7.
    for (std::int32_t unit = 0; unit < deviceLights; ++unit)
        dim->append(makeLightState(blue, static_cast<std::uint16_t>(100 + unit)));
    zeSmartPointer<zeLightAttr> redLight = makeLight({1, 0, 0, 1});
    // White reflects both colours fully, so each channel shows which lights were on.
    zeSmartPointer<zeMaterialAttr> white = makeMaterial({1, 1, 1, 1});
    draw({dim, makeLightState(redLight, 7), lighting(true), white, towards});
    // Pure blue means the red light was left out and took no other light's place; the warning
    // tells of it.
    EXPECT_TRUE(isNear(pixel(16, 32), kBlue, 2)) << std::hex << pixel(16, 32);
    EXPECT_EQ(warnings.warnings.size(), 1u);

    // Switching one unit off frees its light for another: full red, seven eighths of the blue.
    draw({clear, makeLightState(nullptr, 100), makeLightState(redLight, 7), towards});
    // 0xDF is 223, seven eighths of 255, so this value is for eight device lights. The warning
    // count stays at one because the red light now finds a free place.
    EXPECT_TRUE(isNear(pixel(16, 32), 0xFFFF00DF, 2)) << std::hex << pixel(16, 32);
    EXPECT_EQ(warnings.warnings.size(), 1u);
}

TEST_F(zeGLLightingTest, VertexColoursAndTheCurrentColour)
{
    zeSmartPointer<zeColorAttr> green = zeColorAttr::_instantiateRef();
    green->setColor({0, 1, 0, 1});
    // Unlit: the current colour for vertices without colours, their own colours otherwise.
    draw({green, towards, makeLitSquare(0.1f, 0.9f, {0, 0, 1}, kBlue)});
    EXPECT_EQ(pixel(16, 32), kGreen);
    EXPECT_EQ(pixel(48, 32), kBlue);

    // Lit: vertex colours stand in for the diffuse reflectance, and the material is whole again
    // after them.
    zeSmartPointer<zeLightAttr> light = makeLight({1, 1, 1, 1});
    // The square with vertex colours comes first on purpose: if its blue stayed in the material,
    // the plain square after it would be blue as well. The current colour is still green and must
    // not show in either.
    draw({clear, light, makeLightState(light, 0), lighting(true), red, makeLitSquare(-0.9f, -0.1f, {0, 0, 1}, kBlue),
          makeLitSquare(0.1f, 0.9f, {0, 0, 1})});
    EXPECT_EQ(pixel(16, 32), kBlue);
    EXPECT_EQ(pixel(48, 32), kRed);
}

} // namespace
