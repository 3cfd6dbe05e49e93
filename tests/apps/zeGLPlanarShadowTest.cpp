// Planar shadows drawn by the OpenGL context: the ground under a shadow is darker by the shadow
// colour, with and without blending and the stencil test.

#include "tests/gl/zeGLTestSupport.h"

#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Test;

namespace zeGLPlanarShadowTest {

/*
   root ─┬─ lights (sun straight down)
         └─ states (sun on) ─┬─ ground: a white square of 4 × 4 at y = 0
                             └─ shadows (plane y = 0.01) ─ lifted (y + 1.5) ─ a unit box
   The eye looks straight down from y = 5; the box itself is never drawn, only its shadow: the
   unit square at the centre of the ground, black through the zero blend factors, half as bright
   when blending with the colour's alpha of one half.
*/
class zeGLPlanarShadowTest : public zeGLTest
{
protected:
    void SetUp() override
    {
        libZESg_arkRegister();
        zeGLTest::SetUp();
        if (!context)
            return;
        traversal->setVisualContext(context);
        Math::zeMatrix44f view;
        view.makeLookAt({0, 5, 0}, {0, 0, 0}, {0, 0, -1});
        traversal->setViewMatrix(&view);
        traversal->setPerspective(-1, 45, 1, 0.5f, 50);
        buildScene();
    }

    void buildScene()
    {
        zeSmartPointer<Attrs::zeLightAttr> sun = Attrs::zeLightAttr::_instantiateRef();
        sun->setType(Attrs::zeLightAttr::kDirectional);
        sun->setDirection({0, -1, 0});
        zeSmartPointer<Sg::zeLightSet> lights = Sg::zeLightSet::_instantiateRef();
        lights->appendLightAttr(sun);
        zeSmartPointer<Attrs::zeLightStateAttr> on = Attrs::zeLightStateAttr::_instantiateRef();
        on->setLight(sun);
        zeSmartPointer<Sg::zeLightStateSet> states = Sg::zeLightStateSet::_instantiateRef();
        states->appendLightStateAttr(on);
        root->appendChild(lights);
        root->appendChild(states);

        zeSmartPointer<Sg::zeGeometry> ground = Sg::zeGeometry::_instantiateRef();
        ground->addGeometryAttr(makeTriangles({{-2, 0, 2, kWhite}, {2, 0, 2, kWhite}, {2, 0, -2, kWhite},
                                               {-2, 0, 2, kWhite}, {2, 0, -2, kWhite}, {-2, 0, -2, kWhite}}));
        states->appendChild(ground);

        zeSmartPointer<Sg::zeGeometry> box = Sg::zeGeometry::_instantiateRef();
        box->addGeometryAttr(Attrs::zeMakeBoxGeometry({1, 1, 1}));
        Math::zeMatrix44f up;
        up.setTranslation({0, 1.5f, 0});
        zeSmartPointer<Sg::zeTransform> lifted = Sg::zeTransform::_instantiateRef();
        lifted->setMatrix(&up);
        lifted->appendChild(box);
        shadows->setShadowPlane(Math::zeVec3f{0, 1, 0}, 0.01f);
        shadows->setShadowColor({0, 0, 0, 0.5f});
        shadows->addLight(sun);
        shadows->appendChild(lifted);
        states->appendChild(shadows);
    }

    void drawScene()
    {
        traversal->pushProjectionMatrix(traversal->getProjectionMatrix());
        traversal->apply(root);
        traversal->popProjectionMatrix();
        traversal->getOutput()->apply(context);
        traversal->reset();
    }

    /// The colour at (x, y) without its alpha, which blending changes too.
    std::uint32_t rgb(std::int32_t x, std::int32_t y) { return pixel(x, y) & kRGB; }

    static constexpr std::uint32_t kRGB = 0xFFFFFF;
    zeSmartPointer<Sg::zeCommonTraversal> traversal = Sg::zeCommonTraversal::_instantiateRef();
    zeSmartPointer<Sg::zeGroup> root = Sg::zeGroup::_instantiateRef();
    zeSmartPointer<Sg::zePlanarShadowShader> shadows = Sg::zePlanarShadowShader::_instantiateRef();
};

TEST_F(zeGLPlanarShadowTest, TheGroundUnderTheShadowIsDarkerByTheShadowColour)
{
    struct Case
    {
        bool blend;
        bool stencil;
        std::uint32_t shadowed;
    };
    const Case cases[] = {
        {false, false, 0},
        {false, true, 0},
        {true, true, 0x808080},
        {true, false, 0x808080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << ", stencil " << c.stencil);
        shadows->setShadowUseBlend(c.blend);
        shadows->setShadowUseStencil(c.stencil);
        clear->apply(context);
        drawScene();
        EXPECT_TRUE(isNear(rgb(kSize / 2, kSize / 2), c.shadowed, 2)) << std::hex << rgb(kSize / 2, kSize / 2);
        EXPECT_TRUE(isNear(rgb(kSize / 2 + 4, kSize / 2 - 3), c.shadowed, 2));
        EXPECT_EQ(rgb(kSize / 2 + 18, kSize / 2), kWhite & kRGB) << "the ground beside the shadow";
    }
}

} // namespace zeGLPlanarShadowTest
