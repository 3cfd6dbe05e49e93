/*
 * Tests how a multi-pass shader picks children, applies and restores attributes, composes matrices
 * and manages its per-pass lists. The frame tests build a shader, draw it through the fixture's
 * traversal and mostly compare the recorded labels in order, where a leading tilde marks a class
 * returning to its default. The plain tests call the shader directly and look at its lists,
 * including after a save and load, and the last one checks how the rendering and compile
 * traversals treat shaders.
 */
#include <zesg/sg/shader/zeShader.h>

#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/shader/effects/zePlanarShadowShader.h>
#include <zesg/sg/shader/zeSimpleShader.h>
#include <zesg/sg/traversal/zeCommonTraversalShaderHandlers.h>
#include "tests/sg/shader/zeShaderTestSupport.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;

namespace zeShaderTest {

class zeShaderFrameTest : public zeShaderFrameFixture
{
protected:
    /// A shader of `passes` passes, pass i under colour "ci", over geometries "A" and "B".
    zeSmartPointer<zeShader> makeShader(std::int32_t passes)
    {
        zeSmartPointer<zeShader> shader = zeShader::_instantiateRef();
        EXPECT_EQ(shader->setPassCount(passes), kSuccess);
        for (std::int32_t pass = 0; pass < passes; ++pass)
            shader->appendAttr(pass, color("c" + std::to_string(pass)));
        shader->appendChild(log.geometry("A"));
        shader->appendChild(log.geometry("B"));
        return shader;
    }
};

// With two children, pass i draws child i mod 2: pass 0 draws A, pass 1 draws B, pass 3 draws B,
// and pass 2, which would draw A, is off. The single default at the end restores the colour once,
// after the last pass.
TEST_F(zeShaderFrameTest, EachEnabledPassDrawsItsChildUnderItsOwnAttributes)
{
    zeSmartPointer<zeShader> shader = makeShader(4);
    shader->setPassState(2, false);
    EXPECT_EQ(frame(shader), (Labels{"c0", "A", "c1", "B", "c3", "B", "~zeColorAttr"}))
        << "one child per pass, pass mod child count; the disabled pass draws nothing";

    shader->setChildMode(zeShader::ALL_PER_PASS);
    shader->setPassState(2, true);
    shader->setPassState(1, false);
    shader->setPassState(3, false);
    // Passes 0 and 2 are on, and each now draws both children.
    EXPECT_EQ(frame(shader), (Labels{"c0", "A", "B", "c2", "A", "B", "~zeColorAttr"}));
}

TEST_F(zeShaderFrameTest, InheritedPassesAccumulateAndPopInReverse)
{
    zeSmartPointer<zeShader> shader = makeShader(2);
    zeSmartPointer<Attrs::zeMaterialAttr> material = Attrs::zeMaterialAttr::_instantiateRef();
    name(material, "m1");
    // Replaces colour c1 with a material, so that pass 1 has no colour of its own and can show the
    // one inherited from pass 0.
    shader->getPassAttrs(1)->set(0, material);
    shader->setPassInheritState(true);
    EXPECT_EQ(frame(shader), (Labels{"c0", "A", "m1", "B", "~zeMaterialAttr", "~zeColorAttr"}))
        << "pass 1 draws under the colour of pass 0";
    // An empty colour stack shows that each push was matched by a pop.
    EXPECT_EQ(traversal->getAttrStackManager()->getStack(Attrs::zeColorAttr::getClassMeta())->getCount(), 0);
}

TEST_F(zeShaderFrameTest, APassMatrixComposesWithTheMatrixAboveTheShader)
{
    const zeMatrix44f view = translation(0, 0, -10);
    traversal->setViewMatrix(&view);
    zeSmartPointer<zeShader> shader = makeShader(2);
    const zeMatrix44f move = translation(1, 2, 3);
    shader->setMatrix(1, &move);
    frame(shader);
    Attrs::zeModelViewMatrixAttr* pass1 = shader->getModelViewMatrix(1);
    ASSERT_NE(pass1, nullptr);
    EXPECT_EQ(shader->getModelViewMatrix(0), nullptr);
    zeMatrix44f expected;
    // The pass matrix is the first factor and the view the second; the two translations add up to
    // (1, 2, -7).
    expected.multiply(move, view);
    EXPECT_EQ(pass1->getMatrix(), expected);
    const std::vector<Gfx::zeVisualAttribute*> drawn = record();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), pass1), drawn.end());
}

// With no children there is no count to take the pass index modulo of, so the frame has to stay
// empty, without even the colour of pass 0.
TEST_F(zeShaderFrameTest, AShaderWithoutChildrenDrawsNothing)
{
    zeSmartPointer<zeShader> shader = zeShader::_instantiateRef();
    shader->setPassCount(2);
    shader->appendAttr(0, color("c0"));
    EXPECT_EQ(frame(shader), Labels{});
}

TEST(zeShader, PassCountResetsMatricesAndEnablesEveryPass)
{
    zeSmartPointer<zeShader> shader = zeShader::_instantiateRef();
    ASSERT_EQ(shader->setPassCount(2), kSuccess);
    const zeMatrix44f move = translation(1, 0, 0);
    shader->setMatrix(0, &move);
    shader->setPassState(1, false);
    // Held across the second setPassCount() so that the comparison is against a list that is still
    // alive.
    zeSmartPointer<Attrs::zeAttrList> pass0 = shader->getPassAttrs(0);

    ASSERT_EQ(shader->setPassCount(3), kSuccess);
    EXPECT_EQ(shader->getPassAttrs(0), pass0.get()) << "existing passes keep their attributes";
    ASSERT_NE(shader->getPassAttrs(2), nullptr);
    EXPECT_EQ(shader->getPassAttrs(2)->getCount(), 0);
    for (std::int32_t pass = 0; pass < 3; ++pass)
    {
        EXPECT_TRUE(shader->getPassState(pass));
        EXPECT_EQ(shader->getModelViewMatrix(pass), nullptr);
        // A reset matrix is all zeros, not the identity.
        for (float v : shader->getMatrix(pass)->m)
            EXPECT_EQ(v, 0.0f);
    }
    // Three passes are numbered 0 to 2, so index 3 is outside and reads as disabled.
    EXPECT_FALSE(shader->getPassState(3));
    EXPECT_EQ(shader->setPassCount(-1), kFailure);
}

TEST(zeShader, SetMatrixOutsideThePassesChangesNothing)
{
    zeSmartPointer<zeShader> shader = zeShader::_instantiateRef();
    shader->setPassCount(1);
    const zeMatrix44f move = translation(1, 0, 0);
    // With one pass, only index 0 is valid; these try below the range, the first index past it and
    // one far past it.
    for (std::int32_t pass : {-1, 1, 5})
        shader->setMatrix(pass, &move);
    EXPECT_EQ(shader->_mvmList->getCount(), 1);
    EXPECT_EQ(shader->_transformList->getCount(), 1);
    EXPECT_EQ(shader->getModelViewMatrix(0), nullptr);
}

TEST(zeShader, RemoveAllPassesKeepsTheMatrixAttributesAndResetResetsEveryAttribute)
{
    // Declared before the shader so that it outlives the attributes the shader holds, which keep
    // its address.
    std::vector<std::int32_t> resets;
    zeSmartPointer<zeShader> shader = zeShader::_instantiateRef();
    shader->setPassCount(2);
    for (std::int32_t pass = 0; pass < 2; ++pass)
    {
        zeSmartPointer<zeTestResetAttr> attribute = zeTestResetAttr::_instantiateRef();
        attribute->log = &resets;
        attribute->id = pass;
        shader->appendAttr(pass, attribute);
    }
    shader->reset();
    EXPECT_EQ(resets, (std::vector<std::int32_t>{0, 1}));
    shader->removeAllPasses();
    EXPECT_EQ(shader->getPassCount(), 0);
    EXPECT_EQ(shader->_transformList->getCount(), 0);
    // The two lists part here: the transforms are emptied while the two matrix attributes stay.
    EXPECT_EQ(shader->_mvmList->getCount(), 2);
}

TEST(zeShader, AFileWithShortListsDrawsSafely)
{
    zeSmartPointer<zeShader> shader = zeShader::_instantiateRef();
    shader->setPassCount(3);
    const zeMatrix44f move = translation(1, 0, 0);
    shader->setMatrix(2, &move);
    // Shortens the lists directly, bypassing setPassCount(), so the shader is saved with three
    // passes but one transform and no matrix attributes.
    shader->_transformList->setCount(1);
    shader->_mvmList->setCount(0);
    shader->appendChild(makeGeometry({makeTriangles(1)}));

    zeSmartPointer<Core::zeObject> object = saveAndRead(shader);
    auto* read = zeShader::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPassCount(), 3);
    EXPECT_EQ(read->_transformList->getCount(), 3);
    EXPECT_EQ(read->_mvmList->getCount(), 3);
    EXPECT_EQ(read->getChildMode(), zeShader::ONE_PER_PASS);
    EXPECT_EQ(read->getDefaultPass(), -1);

    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
    traversal->setVisualContext(context);
    // No expectation follows: the test is that drawing with the refilled lists runs through.
    traversal->apply(read);
    traversal->getOutput()->apply(context);
    traversal->reset();
}

TEST(zeShader, TheRenderingAndCompileTraversalsHaveTheirShaderRows)
{
    zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
    EXPECT_EQ(traversal->getFunction(zeShader::getClassMetaSafe()), &zeCommonTraverseShader);

    zeSmartPointer<zeShader> passes = zeShader::_instantiateRef();
    passes->setPassCount(1);
    zeSmartPointer<zeSimpleShader> simple = zeSimpleShader::_instantiateRef();
    simple->getShaderData()->setPassCount(1);
    zeSmartPointer<zePlanarShadowShader> shadows = zePlanarShadowShader::_instantiateRef();
    // Each of the three shader types goes into a fresh graph of its own, and compile() has to
    // report that it met a shader.
    for (zeGroup* shader : std::initializer_list<zeGroup*>{passes, simple, shadows})
    {
        SCOPED_TRACE(shader->getMeta()->getName());
        zeSmartPointer<zeCompiledGraph> graph = zeCompiledGraph::_instantiateRef();
        shader->appendChild(makeGeometry({makeTriangles(1)}));
        graph->appendChild(shader);
        zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
        EXPECT_EQ(graph->compile(context), zeCompiledGraph::kShaderEncountered);
    }
}

} // namespace zeShaderTest
