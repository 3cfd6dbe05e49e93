/*
 * Builds a small lit scene in code and returns it with a camera. `make` creates the objects,
 * `makeShape` and `placed` wrap a geometry in attributes and a transform, and the functions after
 * them assemble groups from those pieces. `buildDemoScene` puts everything below one light state
 * set: first the lights, then a content set that switches lighting and texturing on for what it
 * holds. Geometry attributes, textures and the group of boxes are shared between several parents,
 * so the result is a graph and not a tree. Bounds are stored last, when the graph is complete.
 */
#include "apps/zesg/zeDemoScene.h"

#include <zesg/view/zeGraphBounds.h>

#include <zesg/platform/attrs/zeBlendFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include <zesg/platform/gfx/zeImage.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeBillboard.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeLod.h>
#include <zesg/sg/nodes/zeSwitch.h>
#include <zesg/sg/nodes/zeTimeSwitch.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Qel::Apps {

namespace {

using Math::zeVec3f;
using Math::zeVec4f;

// Works for a class with a static `_instantiateRef()` whose result converts to zeSmartPointer<T>,
// so a new object is owned from the moment it exists.
template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// An 8 x 8 checkerboard of two colours (0xAARRGGBB).
zeSmartPointer<Attrs::zeTextureBindAttr> makeChecker(std::uint32_t first, std::uint32_t second)
{
    std::array<std::uint32_t, 64> pixels;
    // `i / 8` is the row and `i % 8` the column, and an even sum takes the first colour. Pixel 1
    // (0 + 1) gets `second`, pixel 8 (1 + 0) also `second`, and pixel 9 (1 + 1) `first`, so
    // neighbours always differ.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = ((i / 8 + i % 8) % 2 == 0) ? first : second;
    zeSmartPointer<Gfx::zeImage> image = make<Gfx::zeImage>();
    image->loadBuffer(pixels.data(), Gfx::ZE_GFX_TEXTURE_FORMAT_ARGB8888, 8, 8);
    zeSmartPointer<Attrs::zeTextureAttr> texture = make<Attrs::zeTextureAttr>();
    texture->setImage(image, 0);
    zeSmartPointer<Attrs::zeTextureBindAttr> bind = make<Attrs::zeTextureBindAttr>();
    bind->setTexture(texture);
    return bind;
}

zeSmartPointer<Attrs::zeMaterialAttr> makeMaterial(const zeVec4f& diffuse)
{
    zeSmartPointer<Attrs::zeMaterialAttr> material = make<Attrs::zeMaterialAttr>();
    material->setDiffuse(diffuse);
    // Ambient is 35% of the diffuse colour, so a shape keeps its hue where no light falls on it
    // directly: diffuse (1, 0.8, 0.1) gives (0.35, 0.28, 0.035). Alpha is passed on unscaled,
    // because the panes' blending depends on it.
    material->setAmbient({0.35f * diffuse.x, 0.35f * diffuse.y, 0.35f * diffuse.z, diffuse.w});
    material->setSpecular({0.3f, 0.3f, 0.3f, 1});
    material->setShininess(24);
    return material;
}

/// A geometry node holding `shape`, below an attribute set with `attributes`.
zeSmartPointer<Sg::zeAttrSet> makeShape(const zeSmartPointer<Attrs::zeGeometryAttr>& shape,
                                        const std::vector<zeSmartPointer<Attrs::zeAttr>>& attributes, const char* name)
{
    zeSmartPointer<Sg::zeAttrSet> set = make<Sg::zeAttrSet>();
    for (const zeSmartPointer<Attrs::zeAttr>& attribute : attributes)
        set->appendAttr(attribute);
    zeSmartPointer<Sg::zeGeometry> geometry = make<Sg::zeGeometry>();
    geometry->setName(name);
    geometry->addGeometryAttr(shape);
    set->appendChild(geometry);
    return set;
}

// Puts `child` below a new transform that turns it by `turn` radians about the y axis and moves it
// to `position`. Callers mostly pass a temporary smart pointer, which lives until the end of their
// full expression; by then the transform's child list holds the node.
zeSmartPointer<Sg::zeTransform> placed(Sg::zeNode* child, const zeVec3f& position, float turn = 0)
{
    Math::zeMatrix44f rotation;
    rotation.makeRotationRadians(turn, {0, 1, 0});
    Math::zeMatrix44f move;
    move.setTranslation(position);
    Math::zeMatrix44f m;
    // The factors must not be swapped: one order turns the child where it stands, the other swings
    // it around the parent's origin. The difference shows only when `turn` is not 0, as for the
    // rows of boxes.
    m.multiply(rotation, move);
    zeSmartPointer<Sg::zeTransform> transform = make<Sg::zeTransform>();
    transform->setMatrix(&m);
    transform->appendChild(child);
    return transform;
}

// The material and blend attributes for a see-through shape. The opacity is the alpha of `colour`,
// which makeMaterial carries into the material.
std::vector<zeSmartPointer<Attrs::zeAttr>> transparentState(const zeVec4f& colour)
{
    zeSmartPointer<Attrs::zeBlendStateAttr> blending = make<Attrs::zeBlendStateAttr>();
    blending->setEnable(true);
    zeSmartPointer<Attrs::zeBlendFunctionAttr> function = make<Attrs::zeBlendFunctionAttr>();
    // Source alpha and its complement always add up to 1: a pane with alpha 0.45 contributes 45%
    // of its own colour and lets 55% of what is already drawn through. That result depends on what
    // was drawn before, hence the need to draw back to front.
    function->setSourceFactor(Attrs::ZE_ATTR_BLEND_SOURCE_ALPHA);
    function->setDestinationFactor(Attrs::ZE_ATTR_BLEND_ONE_MINUS_SOURCE_ALPHA);
    return {makeMaterial(colour), blending, function};
}

// Sets both a position and a direction whatever the type, so one function serves the directional
// sun and the point lamp.
zeSmartPointer<Attrs::zeLightAttr> makeLight(Attrs::zeLightAttr::LIGHT_TYPE type, const zeVec3f& where, const zeVec4f& colour)
{
    zeSmartPointer<Attrs::zeLightAttr> light = make<Attrs::zeLightAttr>();
    light->setType(type);
    light->setPosition(where);
    // The light looks from `where` towards the origin, so `where` must not be the origin itself,
    // which has no direction to normalise. For the sun at (8, 5.5, 3.5), of length about 10.3,
    // this gives roughly (-0.78, -0.53, -0.34).
    zeVec3f direction = -1.0f * where;
    direction.normalize();
    light->setDirection(direction);
    light->setDiffuse(colour);
    light->setAmbient({0.25f, 0.25f, 0.28f, 1});
    light->setSpecular({1, 1, 1, 1});
    return light;
}

// Rows of textured boxes, each turned a little more than the last.
zeSmartPointer<Sg::zeGroup> makeBoxRows()
{
    zeSmartPointer<Sg::zeGroup> rows = make<Sg::zeGroup>();
    // One geometry serves all fifteen boxes and one texture the five boxes of a row; only the
    // material, the nodes and the transforms are made per box.
    const zeSmartPointer<Attrs::zeGeometryAttr> box = Attrs::zeMakeBoxGeometry({1, 1, 1});
    const zeSmartPointer<Attrs::zeTextureBindAttr> textures[3] = {
        makeChecker(0xFFD04030, 0xFFF0E0D0), makeChecker(0xFF3060C0, 0xFFE0E8F8), makeChecker(0xFF40A050, 0xFFE8F0E0)};
    for (std::int32_t row = 0; row < 3; ++row)
        for (std::int32_t column = 0; column < 5; ++column)
        {
            zeSmartPointer<Sg::zeAttrSet> shape =
                makeShape(box, {textures[row], makeMaterial({1, 1, 1, 1})}, "box");
            // The columns are centred on x = 0, at -4.4, -2.2, 0, 2.2 and 4.4, and the rows go
            // back from z = 0 to -5. The turn grows by 0.3 radians per column and per row, from 0
            // to 1.8.
            rows->appendChild(placed(shape, {2.2f * static_cast<float>(column - 2), 0.5f, -2.5f * static_cast<float>(row)},
                                     0.3f * static_cast<float>(column + row)));
        }
    return rows;
}

// The boxes' shadows on the ground from the sun, half as bright as the lit ground, each pixel
// darkened once. The plane lies a little above the ground's top (y = 0.1) so that the shadow
// wins the depth test.
zeSmartPointer<Sg::zePlanarShadowShader> makeShadows(Sg::zeNode* casters, Attrs::zeLightAttr* sun)
{
    zeSmartPointer<Sg::zePlanarShadowShader> shadows = make<Sg::zePlanarShadowShader>();
    shadows->setName("shadows");
    // 0.11 is 0.01 above the ground's top. If the ground's thickness or position changes, this
    // height must change with it.
    shadows->setShadowPlane(zeVec3f{0, 1, 0}, 0.11f);
    shadows->setShadowColor({0.05f, 0.05f, 0.1f, 0.6f});
    shadows->setShadowUseBlend(true);
    shadows->setShadowUseStencil(true);
    shadows->addLight(sun);
    // `casters` also stays a child of the content set, so the same nodes are both the visible
    // boxes and the source of their shadows, and moving a box moves its shadow.
    shadows->appendChild(casters);
    return shadows;
}

// Three coloured panes in front of the boxes; drawn back to front over them.
void addPanes(Sg::zeGroup* content)
{
    const zeSmartPointer<Attrs::zeGeometryAttr> pane = Attrs::zeMakeBoxGeometry({1.6f, 1.4f, 0.05f});
    const zeVec4f colours[3] = {{1, 0.2f, 0.2f, 0.45f}, {0.2f, 1, 0.3f, 0.45f}, {0.3f, 0.4f, 1, 0.45f}};
    // The panes stand at x = -2.4, 0 and 2.4 and at z = 2.0, 2.4 and 2.8. The different depths
    // give the sorting a definite order, with the last pane nearest to the camera.
    for (std::int32_t i = 0; i < 3; ++i)
        content->appendChild(placed(makeShape(pane, transparentState(colours[i]), "pane"),
                                    {-2.4f + 2.4f * static_cast<float>(i), 0.9f, 2.0f + 0.4f * static_cast<float>(i)}));
}

// A switch showing its second child, a level of detail with a near and a far shape, a billboard
// and a time switch cycling between two colours.
void addSelectionNodes(Sg::zeGroup* content)
{
    const zeSmartPointer<Attrs::zeGeometryAttr> small = Attrs::zeMakeBoxGeometry({0.6f, 0.6f, 0.6f});
    const zeSmartPointer<Attrs::zeGeometryAttr> tall = Attrs::zeMakeBoxGeometry({0.4f, 1.6f, 0.4f});
    zeSmartPointer<Sg::zeSwitch> choice = make<Sg::zeSwitch>();
    choice->appendChild(makeShape(small, {makeMaterial({1, 0, 1, 1})}, "hidden"));
    choice->appendChild(makeShape(tall, {makeMaterial({1, 0.8f, 0.1f, 1})}, "shown"));
    // Children are counted from 0, so 1 selects "shown"; both children must be appended before
    // this call.
    choice->activateChild(1);
    content->appendChild(placed(choice, {-5.5f, 0.8f, 1.0f}));

    zeSmartPointer<Sg::zeLod> detail = make<Sg::zeLod>();
    // Three bounds make two intervals, one per child in order: "near" from 0 to 30 and "far" from
    // 30 to 1000. From the scene's own camera the node is about 13.3 units away, so the near shape
    // is chosen.
    detail->appendRange(0);
    detail->appendRange(30);
    detail->appendRange(1000);
    detail->appendChild(makeShape(Attrs::zeMakeBoxGeometry({0.9f, 0.9f, 0.9f}), {makeMaterial({0.2f, 0.9f, 0.9f, 1})}, "near"));
    detail->appendChild(makeShape(small, {makeMaterial({0.5f, 0.5f, 0.5f, 1})}, "far"));
    content->appendChild(placed(detail, {5.5f, 0.5f, 1.0f}));

    zeSmartPointer<Sg::zeBillboard> card = make<Sg::zeBillboard>();
    card->appendChild(makeShape(Attrs::zeMakeBoxGeometry({1.2f, 0.8f, 0.02f}), {makeChecker(0xFFFFFFFF, 0xFF202020), makeMaterial({1, 1, 1, 1})}, "card"));
    // At y = 2.6 the card floats above the middle box of the last row, whose top is at y = 1.
    content->appendChild(placed(card, {0, 2.6f, -5.0f}));

    zeSmartPointer<Sg::zeTimeSwitch> blink = make<Sg::zeTimeSwitch>();
    // The times rise in the order of the children. REPEAT starts the sequence again after the last
    // one, so the colours go on alternating.
    blink->appendChild(makeShape(small, {makeMaterial({1, 0.3f, 0, 1})}, "first half"), 0.5);
    blink->appendChild(makeShape(small, {makeMaterial({0, 0.3f, 1, 1})}, "second half"), 1.0);
    blink->setPlayMode(Sg::zeTimeSwitch::REPEAT);
    content->appendChild(placed(blink, {0, 0.3f, 3.6f}));
}

} // namespace

zeDemoScene buildDemoScene()
{
    zeDemoScene scene;
    zeSmartPointer<Attrs::zeLightAttr> sun = makeLight(Attrs::zeLightAttr::kDirectional, {8, 5.5f, 3.5f}, {0.9f, 0.88f, 0.8f, 1});
    zeSmartPointer<Attrs::zeLightAttr> lamp = makeLight(Attrs::zeLightAttr::kPoint, {-4, 4, 5}, {0.8f, 0.78f, 0.72f, 1});
    // With constant, linear and quadratic terms of 1, 0.05 and 0, the lamp fades slowly: at 10
    // units it keeps 1 / (1 + 0.5), about 67% of its strength.
    lamp->setAttenuation(1, 0.05f, 0);

    zeSmartPointer<Sg::zeLightStateSet> lit = make<Sg::zeLightStateSet>();
    // Each light needs an attribute that turns it on as well as its place in the light set below.
    // The states sit on `lit`, the common parent, so that they cover the content too.
    for (const zeSmartPointer<Attrs::zeLightAttr>& light : {sun, lamp})
    {
        zeSmartPointer<Attrs::zeLightStateAttr> on = make<Attrs::zeLightStateAttr>();
        on->setLight(light);
        on->setState(true);
        lit->appendLightStateAttr(on);
    }
    zeSmartPointer<Sg::zeLightSet> lights = make<Sg::zeLightSet>();
    lights->appendLightAttr(sun);
    lights->appendLightAttr(lamp);
    lit->appendChild(lights);

    zeSmartPointer<Attrs::zeLightingStateAttr> lighting = make<Attrs::zeLightingStateAttr>();
    lighting->setEnable(true);
    zeSmartPointer<Attrs::zeTextureStateAttr> texturing = make<Attrs::zeTextureStateAttr>();
    texturing->setEnable(true);
    zeSmartPointer<Sg::zeAttrSet> content = make<Sg::zeAttrSet>();
    content->appendAttr(lighting);
    content->appendAttr(texturing);
    lit->appendChild(content);

    content->appendChild(makeShape(Attrs::zeMakeBoxGeometry({16, 0.2f, 14}), {makeChecker(0xFF707070, 0xFF9A9A9A), makeMaterial({1, 1, 1, 1})}, "ground"));
    // Held in a variable because two parents need the same group: the content set and the shadow
    // shader.
    zeSmartPointer<Sg::zeGroup> boxes = makeBoxRows();
    content->appendChild(boxes);
    content->appendChild(makeShadows(boxes, sun));
    addPanes(content);
    addSelectionNodes(content);

    scene.root = make<Sg::zeGroup>();
    scene.root->setName("demo");
    scene.root->appendChild(lit);
    // Must come after the last appendChild: a node added later would have no stored bound and
    // would not be part of its parents' bounds.
    View::zeGraphBounds::store(scene.root);
    // The eye is in front of the scene and above it, looking slightly down at a point just over
    // the ground. The field of view keeps the struct's default.
    scene.view.makeLookAt({0, 5.5f, 12}, {0, 0.5f, -1}, {0, 1, 0});
    return scene;
}

} // namespace Qel::Apps
