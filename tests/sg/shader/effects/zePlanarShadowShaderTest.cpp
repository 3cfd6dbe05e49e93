/*
 * Checks planar shadows from the matrix up to whole frames. The first cases apply the flattening
 * matrix to single points and compare with plain geometry. The frame cases draw a graph with two
 * lights and read back, in order, what reached the recording context. The others follow the
 * shader's class-wide attributes through creation, reset and release, send the shader through a
 * file, and let a processor write the same flattening into an attribute of an ordinary shader's
 * pass.
 */
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>

#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/shader/effects/zePlanarShadowProcessor.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include <zesg/sg/traversal/zeCommonTraversalShaderHandlers.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>
#include <zesg/sg/traversal/zeFrustCullTraversalHandlers.h>
#include "tests/sg/shader/zeShaderTestSupport.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Attrs::zeLightAttr;
using Math::zeMatrix44f;
using Math::zeVec3f;
using Math::zeVec4f;

namespace zePlanarShadowShaderTest {

// Points are row vectors, so in a product of matrices the leftmost one acts first. The transform
// is called on a copy, which leaves the argument as it was.
zeVec4f times(const zeVec4f& v, const zeMatrix44f& m)
{
    zeVec4f r = v;
    return r.transform(m);
}

float dot3(const zeVec3f& a, const zeVec3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

zeVec3f cross(const zeVec3f& a, const zeVec3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

zeSmartPointer<zeLightAttr> makeLight(zeLightAttr::LIGHT_TYPE type, const zeVec3f& position, const zeVec3f& direction)
{
    zeSmartPointer<zeLightAttr> light = zeLightAttr::_instantiateRef();
    light->setType(type);
    light->setPosition(position);
    light->setDirection(direction);
    light->reset();
    return light;
}

// Every caster vertex lands on the plane, on the line through it and the light (its ray from a
// point light, or along a directional light's direction).
TEST(zePlanarShadowMatrix, PutsEveryVertexOnThePlaneAsSeenFromTheLight)
{
    struct Case
    {
        const char* what;
        zeVec3f normal;
        float offset;
        zeLightAttr::LIGHT_TYPE type;
        zeVec3f light;
    };
    // The offset times the normal is a point of the plane. For the wall that is (-3, 0, 0); for
    // the ceiling, -6 times (0, -1, 0) gives y = 6, with the lamp at y = -4 below it and the
    // vertices in between.
    const Case cases[] = {
        {"ground, sun from above", {0, 1, 0}, 0, zeLightAttr::kDirectional, {0.3f, -1, 0.2f}},
        {"ground, lamp", {0, 1, 0}, 0, zeLightAttr::kPoint, {1, 10, -2}},
        {"wall x = -3, lamp", {1, 0, 0}, -3, zeLightAttr::kPoint, {4, 2, 1}},
        {"tilted plane, sun", {0.3f, 0.8f, -0.52f}, 1.5f, zeLightAttr::kDirectional, {-0.2f, -0.9f, 0.4f}},
        {"tilted plane, spot", {-0.6f, 0.7f, 0.39f}, -2, zeLightAttr::kSpot, {3, 12, 5}},
        {"ceiling seen from below", {0, -1, 0}, -6, zeLightAttr::kPoint, {0.5f, -4, 0}},
    };
    const zeVec3f vertices[] = {{0, 1, 0}, {1.5f, 2, -1}, {-2, 0.5f, 3}, {0.25f, 4, 0.75f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zeSmartPointer<zePlanarShadowShader> shader = zePlanarShadowShader::_instantiateRef();
        shader->setShadowPlane(c.normal, c.offset);
        const zeVec4f plane = shader->getShadowPlane();
        // The last column of the table is a direction for a directional light and a position for
        // the other types, which get a fixed downward direction.
        zeSmartPointer<zeLightAttr> light =
            makeLight(c.type, c.light, c.type == zeLightAttr::kDirectional ? c.light : zeVec3f{0, -1, 0});
        const zeMatrix44f s = zePlanarShadowShader::flatteningMatrix(plane, zePlanarShadowShader::homogeneousLight(light));
        for (const zeVec3f& v : vertices)
        {
            const zeVec4f h = times({v.x, v.y, v.z, 1}, s);
            // A ray parallel to the plane never meets it and would give w = 0, so this has to hold
            // before the divisions below.
            ASSERT_GT(std::fabs(h.w), 1e-4f);
            const zeVec3f shadow{h.x / h.w, h.y / h.w, h.z / h.w};
            EXPECT_NEAR(plane.x * shadow.x + plane.y * shadow.y + plane.z * shadow.z + plane.w, 0, 1e-4f);
            // The ray runs from the lamp to the vertex, or along the light's direction when the
            // light has no position.
            const zeVec3f ray = c.type == zeLightAttr::kDirectional ? c.light : v - c.light;
            const zeVec3f moved = shadow - v;
            // The cross product is zero when both vectors are parallel, so its squared length
            // measures how far the shadow lies off the ray.
            const zeVec3f off = cross(ray, moved);
            EXPECT_NEAR(dot3(off, off), 0, 1e-5f) << "the shadow lies on the light's ray through the vertex";
        }
    }
}

TEST(zePlanarShadowMatrix, AGroundPlaneAndALampGiveTheKnownPoint)
{
    // The lamp is at height 10 and the vertex at height 5, halfway down to the ground. Its
    // sideways distance from the lamp therefore doubles from 1 to 2 by the time the ray lands,
    // giving (2, 0, 0).
    const zeMatrix44f s = zePlanarShadowShader::flatteningMatrix({0, 1, 0, 0}, {0, 10, 0, 1});
    const zeVec4f h = times({1, 5, 0, 1}, s);
    EXPECT_NEAR(h.x / h.w, 2, 1e-6f);
    EXPECT_NEAR(h.y / h.w, 0, 1e-6f);
    EXPECT_NEAR(h.z / h.w, 0, 1e-6f);

    zeSmartPointer<zePlanarShadowShader> shader = zePlanarShadowShader::_instantiateRef();
    // The normal is used at its given length. Its product with the offset is the point (0, 6, 0),
    // and 2 * 6 = 12 gives the last component -12, so the plane is y = 6.
    shader->setShadowPlane(zeVec3f{0, 2, 0}, 3);
    EXPECT_EQ(shader->getShadowPlane(), zeVec4f(0, 2, 0, -12));
}

/*
   root ─ lights (sun, lamp) ─ states (sun on, lamp as given) ─ shadows ─ caster
*/
class zePlanarShadowFrameTest : public zeShaderFrameFixture
{
protected:
    void SetUp() override
    {
        zeShaderFrameFixture::SetUp();
        // The view is deliberately not the identity: with an identity view, flattening in world
        // space and in eye space would give the same matrix, and the projection test could not
        // tell them apart.
        const zeMatrix44f view = translation(0, -2, -10);
        traversal->setViewMatrix(&view);
        lights->appendLightAttr(sun);
        lights->appendLightAttr(lamp);
        root->appendChild(lights);
        root->appendChild(states);
        // The two states are not tied to their lights here. switchLamp does that, so each frame
        // test calls it before drawing.
        states->appendLightStateAttr(sunOn);
        states->appendLightStateAttr(lampState);
        states->appendChild(shadows);
        // The shader has its own list of lights that may cast shadows; the light states above it
        // in the graph decide which of them do so in a given frame.
        shadows->addLight(sun);
        shadows->addLight(lamp);
        shadows->appendChild(log.geometry("caster"));
        // The class-wide attributes must exist before they can be given labels.
        zePlanarShadowShader::initializeStatics();
        name(zePlanarShadowShader::bf_black, "black");
        name(zePlanarShadowShader::bf_blend, "blend");
        name(zePlanarShadowShader::sf, "stencilFunction");
        name(shadows->_stencilState, "stencil");
        name(shadows->_shadowColorAttr, "colour");
    }

    zeSmartPointer<zeLightAttr> sun = makeLight(zeLightAttr::kDirectional, {}, {0, -1, 0});
    zeSmartPointer<zeLightAttr> lamp = makeLight(zeLightAttr::kPoint, {0, 10, 0}, {0, -1, 0});
    zeSmartPointer<Attrs::zeLightStateAttr> sunOn = Attrs::zeLightStateAttr::_instantiateRef();
    zeSmartPointer<Attrs::zeLightStateAttr> lampState = Attrs::zeLightStateAttr::_instantiateRef();
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    zeSmartPointer<zeLightSet> lights = zeLightSet::_instantiateRef();
    zeSmartPointer<zeLightStateSet> states = zeLightStateSet::_instantiateRef();
    zeSmartPointer<zePlanarShadowShader> shadows = zePlanarShadowShader::_instantiateRef();

    // Only the lamp's state is set. The sun's stays at its default, which is on, so one light is
    // left when the lamp is off.
    void switchLamp(bool on)
    {
        sunOn->setLight(sun);
        lampState->setLight(lamp);
        lampState->setState(on);
    }
    std::int32_t countOf(const Labels& labels, const std::string& label) const
    {
        return static_cast<std::int32_t>(std::count(labels.begin(), labels.end(), label));
    }
};

TEST_F(zePlanarShadowFrameTest, EachLightThatIsOnDrawsTheCastersOnceUnderTheShadowState)
{
    switchLamp(false);
    Labels labels = frame(root);
    EXPECT_EQ(countOf(labels, "caster"), 1) << "the lamp is off";
    const auto caster = std::find(labels.begin(), labels.end(), "caster");
    // An attribute affects only what is drawn after it, so the order matters as well as the
    // presence. A label that is missing gives the end iterator, which is not before the caster, so
    // that fails too.
    for (const char* state : {"black", "colour", "stencilFunction"})
        EXPECT_LT(std::find(labels.begin(), labels.end(), state), caster) << state;
    EXPECT_EQ(countOf(labels, "blend"), 0);
    EXPECT_FALSE(shadows->_stencilState->isEnabled());

    switchLamp(true);
    // Blending replaces the black blend function; the two are alternatives. The function is
    // recorded once although the caster is drawn twice, so both lights share one setup.
    shadows->setShadowUseBlend(true);
    shadows->setShadowUseStencil(true);
    shadows->setShadowColor({0.2f, 0.2f, 0.2f, 0.5f});
    labels = frame(root);
    EXPECT_EQ(countOf(labels, "caster"), 2);
    EXPECT_EQ(countOf(labels, "blend"), 1);
    EXPECT_EQ(countOf(labels, "black"), 0);
    EXPECT_EQ(shadows->_shadowColorAttr->getColor(), zeVec4f(0.2f, 0.2f, 0.2f, 0.5f));
    EXPECT_TRUE(shadows->_stencilState->isEnabled());
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    // Whatever the shader pushes it must pop again, or its blending and projection would also
    // apply to nodes drawn after it.
    EXPECT_EQ(stacks->getStack(Attrs::zeBlendFunctionAttr::getClassMeta())->getCount(), 0);
    EXPECT_EQ(stacks->getStack(Attrs::zeProjectionMatrixAttr::getClassMeta())->getCount(), 0);
}

TEST_F(zePlanarShadowFrameTest, TheCastersAreProjectedThroughTheFlatteningInEyeSpace)
{
    switchLamp(false);
    frame(root);
    std::vector<const Attrs::zeProjectionMatrixAttr*> projections;
    // The cast gives null for attributes of other classes, so just the projections are kept, in
    // the order they were recorded.
    for (const Gfx::zeVisualAttribute* attribute : record())
        if (const auto* projection = Attrs::zeProjectionMatrixAttr::dynamicCast(attribute))
            projections.push_back(projection);
    ASSERT_FALSE(projections.empty());
    zeMatrix44f expected;
    // Read from left to right, this takes a vertex from eye space back to the world, flattens it
    // there, returns it to eye space and projects it. Index 0 of the matrix list belongs to the
    // sun, the first light added.
    expected.multiply(*traversal->getInverseViewMatrix(), shadows->_mvmList->get(0)->getMatrix());
    expected.multiply(expected, *traversal->getViewMatrix());
    expected.multiply(expected, squareView());
    EXPECT_EQ(projections.front()->getMatrix(), expected);
}

TEST_F(zePlanarShadowFrameTest, TheShadowIsDrawnEvenWhenItsBoundIsOutOfView)
{
    switchLamp(false);
    // This box is far outside the view. A shadow can fall well away from its casters, so their
    // bound must not decide whether it is drawn.
    shadows->setBound(makeBox({100, 100, 100}, {101, 101, 101}));
    zeSmartPointer<zeFrustCullTraversal> culling = zeFrustCullTraversal::_instantiateRef();
    culling->setVisualContext(context);
    EXPECT_EQ(culling->getFunction(zePlanarShadowShader::getClassMetaSafe()), &zeFrustCullPlanarShadowShader);
    const zeMatrix44f view = translation(0, -2, -10);
    // The fixture set the view on its own traversal, so this new one needs it too.
    culling->setViewMatrix(&view);
    EXPECT_EQ(log.draw(culling, root, squareView(), context), (std::vector<std::string>{"caster"}));
}

TEST(zePlanarShadowShader, ClassWideAttributesFollowTheInstancesAndReset)
{
    // Earlier tests may have left the class-wide attributes in place; releasing them first shows
    // that the instance below makes them.
    zePlanarShadowShader::releaseStatics();
    {
        // Constructing an instance creates the class-wide attributes. The enclosing block ends its
        // life before the final check.
        zeSmartPointer<zePlanarShadowShader> shader = zePlanarShadowShader::_instantiateRef();
        ASSERT_TRUE(zePlanarShadowShader::staticsInited());
        // With both factors at zero, source and destination are each multiplied by 0, so the
        // result is black whatever the colours are.
        EXPECT_EQ(zePlanarShadowShader::bf_black->getSourceFactor(), Attrs::ZE_ATTR_BLEND_ZERO);
        EXPECT_EQ(zePlanarShadowShader::bf_black->getDestinationFactor(), Attrs::ZE_ATTR_BLEND_ZERO);
        EXPECT_EQ(zePlanarShadowShader::sf->getFunction(), Attrs::ZE_ATTR_COMPARE_EQUAL);
        EXPECT_FALSE(zePlanarShadowShader::cullingDisable->isEnabled());
        EXPECT_TRUE(zePlanarShadowShader::blendEnable0->isEnabled());
        // An entry made of nulls is enough to give reset something to clear from the geometry
        // list.
        shader->appendGeometry(nullptr, nullptr, nullptr);
        shader->reset();
        EXPECT_FALSE(zePlanarShadowShader::staticsInited());
        EXPECT_EQ(shader->_geoms->getCount(), 0);
        zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
        zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
        traversal->setVisualContext(context);
        shader->shade(traversal);
        EXPECT_TRUE(zePlanarShadowShader::staticsInited()) << "made again by the next shade";
        traversal->reset();
    }
    EXPECT_FALSE(zePlanarShadowShader::staticsInited()) << "released with the last instance";
}

TEST(zePlanarShadowShader, AddLightKeepsTheListsTogetherAndFilesReadBackSafely)
{
    zeSmartPointer<zePlanarShadowShader> shader = zePlanarShadowShader::_instantiateRef();
    EXPECT_FALSE(shader->addLight(nullptr));
    EXPECT_TRUE(shader->addLight(makeLight(zeLightAttr::kPoint, {1, 2, 3}, {0, -1, 0})));
    shader->setShadowColor({0.1f, 0.2f, 0.3f, 0.4f});
    // The saved file now has one light and no matrix. Both lists are used by the same index, so
    // reading must add the missing matrix.
    shader->_mvmList->setCount(0);
    zeSmartPointer<Core::zeObject> object = saveAndRead(shader);
    auto* read = zePlanarShadowShader::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getLightCount(), 1);
    ASSERT_EQ(read->_mvmList->getCount(), 1);
    EXPECT_NE(read->_mvmList->get(0), nullptr);
    EXPECT_EQ(read->getShadowColor(), zeVec4f(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(zePlanarShadowProcessor, WritesTheFlatteningIntoTheAttributesThePassesPush)
{
    zeSmartPointer<zeSimpleShader> shader = zeSimpleShader::_instantiateRef();
    zeSmartPointer<zePlanarShadowProcessor> processor = zePlanarShadowProcessor::_instantiateRef();
    shader->setShaderProcessor(processor);
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> mvm = Attrs::zeModelViewMatrixAttr::_instantiateRef();
    zeSmartPointer<Attrs::zeAttrList> pass = Attrs::zeAttrList::_instantiateRef();
    // The pass and the processor are given the same attribute object, so a matrix written by the
    // processor is what the pass pushes.
    pass->append(mvm);
    shader->getShaderData()->appendPass(pass, pass, nullptr);
    // The processor needs at least one attribute to write to. Setting the model-view one alone is
    // enough for configure to succeed below.
    EXPECT_FALSE(shader->configure(nullptr)) << "neither matrix attribute is set";

    zeSmartPointer<zeLightAttr> lamp = makeLight(zeLightAttr::kPoint, {0, 10, 0}, {0, -1, 0});
    zeSmartPointer<Attrs::zeLightStateAttr> on = Attrs::zeLightStateAttr::_instantiateRef();
    on->setLight(lamp);
    zeSmartPointer<zeLightStateSet> states = zeLightStateSet::_instantiateRef();
    states->appendLightStateAttr(on);
    // The processor is never handed the lamp: it finds it through the light state set above the
    // shader. The shader must therefore have this parent before configure is called.
    states->appendChild(shader);
    processor->setModelViewMatrixAttr(mvm);
    ASSERT_TRUE(shader->configure(nullptr));
    EXPECT_EQ(processor->getLight(), lamp.get());

    zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
    const zeMatrix44f view = translation(0, 0, -10);
    traversal->setViewMatrix(&view);
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    traversal->setVisualContext(context);
    traversal->begin(states);
    // This is the step that has the processor write the matrix. It runs between begin and end,
    // while the traversal has its view in force.
    shader->update(traversal);
    traversal->end(states);
    // The model-view matrix in force is the view: a world point goes through the flattening
    // and then the view.
    const zeVec4f eye = times({1, 5, 0, 1}, mvm->getMatrix());
    // The lamp throws the point (1, 5, 0) onto (2, 0, 0), and the view then moves it by -10 along
    // z, giving (2, 0, -10).
    EXPECT_NEAR(eye.x / eye.w, 2, 1e-5f);
    EXPECT_NEAR(eye.y / eye.w, 0, 1e-5f);
    EXPECT_NEAR(eye.z / eye.w, -10, 1e-5f);
}

} // namespace zePlanarShadowShaderTest
