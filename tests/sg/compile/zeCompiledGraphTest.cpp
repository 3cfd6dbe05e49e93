// Compiled graphs: what a frame draws through a compiled graph against the same children drawn
// through the rendering traversal, the prior state, the results of compiling, bounds.

#include <zesg/sg/compile/zeCompiledGraph.h>

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>
#include <zesg/platform/attrs/zeMatrixAttr.h>
#include <zesg/platform/attrs/zePrimitiveAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/compile/zeCompileTraversal.h>
#include <zesg/sg/compile/zeCompileTraversalHandlers.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeTimeTransform1_5.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Attrs::zeAttr;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeCompiledGraphTest {

/// Translates along x by the time in seconds, and counts its samples.
class zeTestSlideSource : public zeTransformSource
{
    ZE_OBJECT(zeTestSlideSource, zeTransformSource)

public:
    bool getMatrix(zeMatrix44f& m, long long time) override
    {
        ++samples;
        m = translation(static_cast<float>(time) * 1e-9f, 1, 0);
        return true;
    }
    std::int32_t samples = 0;
};
ZE_DEFINE_OBJECT(zeTestSlideSource)

/// Stands for the shader nodes, which compiling cannot record.
class zeTestShader : public zeGroup
{
    ZE_OBJECT(zeTestShader, zeGroup)
};
ZE_DEFINE_OBJECT(zeTestShader)

constexpr std::int64_t kSecond = 1000000000;

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

zeSmartPointer<zeTransform> makeTransform(const zeMatrix44f& m)
{
    zeSmartPointer<zeTransform> transform = make<zeTransform>();
    transform->setMatrix(&m);
    return transform;
}

zeSmartPointer<Attrs::zeColorAttr> makeColor(float red)
{
    zeSmartPointer<Attrs::zeColorAttr> color = make<Attrs::zeColorAttr>();
    color->setColor({red, 0, 0, 1});
    return color;
}

zeSmartPointer<zeAttrSet> makeSet(std::initializer_list<zeAttr*> attributes)
{
    zeSmartPointer<zeAttrSet> set = make<zeAttrSet>();
    for (zeAttr* attribute : attributes)
        set->appendAttr(attribute);
    return set;
}

/// A geometry with one triangle whose corners are `a`, `b` and `c`.
zeSmartPointer<zeGeometry> makeTriangle(const zeVec3f& a, const zeVec3f& b, const zeVec3f& c)
{
    zeSmartPointer<Attrs::zeGeometryAttr> triangle = makeTriangles(1);
    triangle->setPosition(0, a);
    triangle->setPosition(1, b);
    triangle->setPosition(2, c);
    return makeGeometry({triangle});
}

zeSmartPointer<zeGeometry> makeUnitTriangle()
{
    return makeTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
}

/// The state in force at every geometry a context drew, and at the end of the record: one text
/// per geometry, naming the geometry's attribute and every state attribute in force by class and
/// unit (matrices and light states by value, other attributes by identity).
class zeStateLog
{
public:
    explicit zeStateLog(const Gfx::zeRecordingVisualContext& context)
    {
        std::map<std::string, std::string> state;
        for (std::int32_t i = 0; i < context.getRecordCount(); ++i)
        {
            const Gfx::zeVisualAttribute* entry = context.getRecordedAttribute(i);
            if (entry->isOfType(Attrs::zePrimitiveAttr::getClassMetaSafe()))
                draws.push_back(describe(entry) + " under" + join(state));
            else
                state[key(static_cast<const zeAttr*>(entry))] = describe(entry);
        }
        final = join(state);
    }

    std::vector<std::string> draws;
    std::string final;

private:
    static std::string key(const zeAttr* attribute)
    {
        return std::string(attribute->getMeta()->getName()) + "/" + std::to_string(attribute->getUnit());
    }
    static std::string describe(const Gfx::zeVisualAttribute* attribute)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%s@%p", attribute->getMeta()->getName(), static_cast<const void*>(attribute));
        std::string description = text;
        if (const auto* matrix = Attrs::zeMatrixAttr::dynamicCast(attribute))
        {
            description = attribute->getMeta()->getName();
            for (const float value : matrix->getMatrix().m)
                description += " " + std::to_string(value);
        }
        // A light unit is switched on or off (the unit is in the key); a compiled list keeps a
        // copy of its own where it switches one back to its default.
        if (const auto* light = Attrs::zeLightStateAttr::dynamicCast(attribute))
            description = light->getState() ? "light on" : "light off";
        return description;
    }
    static std::string join(const std::map<std::string, std::string>& state)
    {
        std::string text;
        for (const auto& [name, value] : state)
            text += "\n  " + name + " = " + value;
        return text;
    }
};

class zeCompiledGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        traversal->setVisualContext(context);
        traversal->setViewMatrix(&view);
        traversal->setUserTimeState(true);
    }

    /// Draws a frame of `root` at `time` and returns the state of every draw.
    zeStateLog drawFrame(zeNode* root, std::int64_t time)
    {
        traversal->setTimeAsLong(time);
        traversal->apply(root);
        Attrs::zeDisplayListAttr* output = traversal->getOutput();
        context->clearRecord();
        output->apply(context);
        traversal->reset();
        return zeStateLog(*context);
    }

    /// The frames of `root` at the times given, drawn once with `holder` holding `children` as a
    /// compiled graph and once as a plain group.
    void expectSameFrames(zeGroup* root, zeGroup* holder, std::initializer_list<zeNode*> children,
                          std::initializer_list<std::int64_t> times)
    {
        zeSmartPointer<zeGroup> group = make<zeGroup>();
        zeSmartPointer<zeCompiledGraph> compiled = make<zeCompiledGraph>();
        for (zeNode* child : children)
        {
            group->appendChild(child);
            compiled->appendChild(child);
        }
        for (const std::int64_t time : times)
        {
            holder->appendChild(group);
            const zeStateLog traversed = drawFrame(root, time);
            holder->removeChild(group.get());
            holder->appendChild(compiled);
            const zeStateLog replayed = drawFrame(root, time);
            holder->removeChild(compiled.get());
            ASSERT_EQ(compiled->getLastCompileResult(), zeCompiledGraph::kNone);
            ASSERT_FALSE(traversed.draws.empty());
            EXPECT_EQ(replayed.draws, traversed.draws) << "at " << time << " ns";
            EXPECT_EQ(replayed.final, traversed.final) << "at " << time << " ns";
        }
    }

    const zeMatrix44f view = translation(0, 0, -10);
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
};

/*
   root ─┬─ outer (colour A, depth writes off) ─ mover (move by 2) ─ holder ─ [children]
         └─ after (a geometry drawn after the holder, under the root's state)

   children: first
             slide (source: x by the time, y 1) ─┬─ inner (colour B) ─ second
                                                 └─ still (move z by 3) ─ third
             last
*/
TEST_F(zeCompiledGraphTest, DrawsWhatTheTraversedChildrenDrawFrameAfterFrame)
{
    zeSmartPointer<Attrs::zeDepthWriteStateAttr> noDepthWrites = make<Attrs::zeDepthWriteStateAttr>();
    noDepthWrites->setEnable(false);
    zeSmartPointer<zeAttrSet> outer = makeSet({makeColor(0.25f), noDepthWrites});
    zeSmartPointer<zeTransform> mover = makeTransform(translation(2, 0, 0));
    zeSmartPointer<zeGroup> holder = make<zeGroup>();
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    root->appendChild(outer);
    outer->appendChild(mover);
    mover->appendChild(holder);
    root->appendChild(makeUnitTriangle());

    zeSmartPointer<zeTransform> slide = make<zeTransform>();
    slide->setTransformSource(zeSmartPointer<zeTestSlideSource>(make<zeTestSlideSource>()));
    zeSmartPointer<zeAttrSet> inner = makeSet({makeColor(0.75f)});
    inner->appendChild(makeUnitTriangle());
    zeSmartPointer<zeTransform> still = makeTransform(translation(0, 0, 3));
    still->appendChild(makeUnitTriangle());
    slide->appendChild(inner);
    slide->appendChild(still);

    expectSameFrames(root, holder, {makeUnitTriangle(), slide, makeUnitTriangle()},
                     {0, kSecond / 2, 3 * kSecond, -7 * kSecond});
}

// Below a time transform the graph's sources see the transformed time, as traversed children do.
TEST_F(zeCompiledGraphTest, SourcesFollowTheTimeOfATimeTransformAbove)
{
    zeSmartPointer<zeTimeTransform1_5> doubler = make<zeTimeTransform1_5>();
    doubler->setScale(2.0f);
    zeSmartPointer<zeTransform> slide = make<zeTransform>();
    slide->setTransformSource(zeSmartPointer<zeTestSlideSource>(make<zeTestSlideSource>()));
    slide->appendChild(makeUnitTriangle());
    expectSameFrames(doubler, doubler, {slide}, {kSecond, 2 * kSecond});
}

/*
   graph ─┬─ set (colour B) ─ first
          └─ second

   recorded: graph's matrix, colour B, first, colour reset, second, matrix reset
*/
TEST_F(zeCompiledGraphTest, TheCompiledListKeepsTheResetsThePriorStateUsageAsks)
{
    struct Case
    {
        zeCompiledGraph::PriorStateUsage usage;
        std::int32_t count;
        std::vector<std::int32_t> restored;
    };
    const Case cases[] = {
        {zeCompiledGraph::kNotUsed, 4, {}},
        {zeCompiledGraph::kUsed, 5, {3}},
        {zeCompiledGraph::kUsedAndRestored, 6, {3, 5}},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeAttrSet> set = makeSet({makeColor(0.75f)});
        set->appendChild(makeUnitTriangle());
        zeSmartPointer<zeCompiledGraph> graph = make<zeCompiledGraph>();
        graph->setPriorStateUsage(c.usage);
        graph->appendChild(set);
        graph->appendChild(makeUnitTriangle());
        ASSERT_EQ(graph->compile(context), zeCompiledGraph::kNone);
        EXPECT_EQ(graph->getCompiledList()->getCount(), c.count) << c.usage;
        std::vector<std::int32_t> restored;
        for (std::int32_t i = 0; i < graph->_destRestoreAttrPtr->getCount(); ++i)
            restored.push_back(graph->_destRestoreAttrPtr->get(i));
        EXPECT_EQ(restored, c.restored) << c.usage;
    }
}

TEST_F(zeCompiledGraphTest, TransformsWithoutASourceAreSetWithoutRecompiling)
{
    zeSmartPointer<zeTransform> moved = makeTransform(translation(1, 0, 0));
    zeSmartPointer<zeTransform> animated = make<zeTransform>();
    animated->setTransformSource(zeSmartPointer<zeTestSlideSource>(make<zeTestSlideSource>()));
    zeSmartPointer<zeGeometry> geometry = makeUnitTriangle();
    moved->appendChild(geometry);
    animated->appendChild(makeUnitTriangle());
    zeSmartPointer<zeCompiledGraph> graph = make<zeCompiledGraph>();
    graph->appendChild(moved);
    graph->appendChild(animated);
    drawFrame(graph, 0);
    ASSERT_EQ(graph->getXformInfoList()->getCount(), 3) << "the graph's own place, then the two transforms";

    const zeMatrix44f elsewhere = translation(5, 0, 0);
    EXPECT_TRUE(graph->setTransform(1, &elsewhere));
    EXPECT_FALSE(graph->setTransform(2, &elsewhere)) << "driven by its source";
    EXPECT_FALSE(graph->setTransform(3, &elsewhere));
    EXPECT_FALSE(graph->setTransform(-1, &elsewhere));
    zeMatrix44f* local = nullptr;
    ASSERT_TRUE(graph->getTransform(1, local));
    EXPECT_EQ(*local, elsewhere);
    EXPECT_FALSE(graph->getTransform(2, local));
    zeTransformSource* source = nullptr;
    EXPECT_TRUE(graph->getTransformSource(2, source));
    EXPECT_EQ(source, animated->getTransformSource());
    EXPECT_FALSE(graph->setTransformSource(3, nullptr));

    const zeStateLog frame = drawFrame(graph, 0);
    zeMatrix44f expected;
    expected.multiply(elsewhere, view);
    std::string matrix = "zeModelViewMatrixAttr";
    for (const float value : expected.m)
        matrix += " " + std::to_string(value);
    EXPECT_NE(frame.draws[0].find(matrix), std::string::npos) << frame.draws[0];
}

TEST_F(zeCompiledGraphTest, ResultsOfGraphsThatCannotBeCompiled)
{
    zeTraversal::_setFunction(zeCompileTraversal::_getTraversalFunctions(), zeTestShader::getClassMetaSafe(),
                              &zeCompileTraverseShader);
    zeSmartPointer<zeGeometry> hidden = makeUnitTriangle();
    hidden->setFlags(zeNode::IS_INVISIBLE);
    zeSmartPointer<zeTestShader> shader = make<zeTestShader>();
    shader->appendChild(makeUnitTriangle());

    struct Case
    {
        zeNode* child;
        zeCompiledGraph::zeCompileError result;
        std::size_t draws;
    };
    const Case cases[] = {
        {nullptr, zeCompiledGraph::kNothingToCompile, 0},
        {hidden, zeCompiledGraph::kNoOutputGenerated, 0},
        {shader, zeCompiledGraph::kShaderEncountered, 1},
    };
    for (const Case& c : cases)
    {
        zeSmartPointer<zeCompiledGraph> graph = make<zeCompiledGraph>();
        if (c.child != nullptr)
            graph->appendChild(c.child);
        for (int frame = 0; frame < 2; ++frame)
        {
            EXPECT_EQ(drawFrame(graph, 0).draws.size(), c.draws) << c.result;
            EXPECT_EQ(graph->getLastCompileResult(), c.result);
            EXPECT_FALSE(graph->compiled());
        }
    }
}

/*
   graph ─ move (x by 10) ─ triangle (0,0,0) (1,0,0) (0,1,0)
*/
TEST_F(zeCompiledGraphTest, TheBoundIsWhereTheGeometryIsDrawn)
{
    zeSmartPointer<zeTransform> move = makeTransform(translation(10, 0, 0));
    move->appendChild(makeUnitTriangle());
    zeSmartPointer<zeCompiledGraph> graph = make<zeCompiledGraph>();
    graph->appendChild(move);
    ASSERT_EQ(graph->compile(context), zeCompiledGraph::kNone);
    ASSERT_TRUE(zeCompiledGraph::getGenerateBounds());
    const auto* box = Math::zeAABox::dynamicCast(graph->getBound());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMin(), zeVec3f(10, 0, 0));
    EXPECT_EQ(box->getMax(), zeVec3f(11, 1, 0));

    // A bound of its own is kept.
    zeSmartPointer<Math::zeAABox> own = make<Math::zeAABox>();
    own->set({-1, -1, -1}, {1, 1, 1});
    graph->setBound(own);
    graph->reset();
    ASSERT_EQ(graph->compile(context), zeCompiledGraph::kNone);
    EXPECT_EQ(graph->getBound(), own.get());
}

// A culling traversal keeps a graph whose geometry is in view and culls one whose geometry is not,
// which a bound of the untransformed geometry would get the wrong way round.
TEST_F(zeCompiledGraphTest, CullingUsesTheBoundWhereTheGeometryIsDrawn)
{
    zeSmartPointer<zeFrustCullTraversal> culling = make<zeFrustCullTraversal>();
    culling->setVisualContext(context);
    culling->setViewMatrix(&view);
    culling->setFrustum(-1, 1, -1, 1, 1, 100);
    struct Case
    {
        float x;
        std::size_t draws;
    };
    for (const Case& c : {Case{-30.5f, 1}, Case{30, 0}})
    {
        // The triangle sits at x - 30 .. x - 29, 10 in front of the eye: in view for x = 30 only
        // when the transform is ignored.
        zeSmartPointer<zeTransform> move = makeTransform(translation(c.x, 0, 0));
        move->appendChild(makeTriangle({30, 0, 0}, {30.5f, 0, 0}, {30, 0.5f, 0}));
        zeSmartPointer<zeCompiledGraph> graph = make<zeCompiledGraph>();
        graph->appendChild(move);
        ASSERT_EQ(graph->compile(context), zeCompiledGraph::kNone);
        culling->pushProjectionMatrix(culling->getProjectionMatrix());
        culling->apply(graph);
        culling->popProjectionMatrix();
        Attrs::zeDisplayListAttr* output = culling->getOutput();
        context->clearRecord();
        output->apply(context);
        culling->reset();
        EXPECT_EQ(zeStateLog(*context).draws.size(), c.draws) << c.x;
    }
}

/*
   root ─ [children]

   children: place (move by 1) ─ lights (lamp)
             lit (lamp on) ─ turn (source) ─ geometry
             geometry
*/
TEST_F(zeCompiledGraphTest, LightsAndLightStatesAtTheRootDrawAsTraversed)
{
    zeSmartPointer<Attrs::zeLightAttr> lamp = make<Attrs::zeLightAttr>();
    lamp->setType(Attrs::zeLightAttr::kPoint);
    zeSmartPointer<zeLightSet> lights = make<zeLightSet>();
    lights->appendLightAttr(lamp);
    zeSmartPointer<zeTransform> place = makeTransform(translation(1, 0, 0));
    place->appendChild(lights);
    zeSmartPointer<Attrs::zeLightStateAttr> on = make<Attrs::zeLightStateAttr>();
    on->setLight(lamp);
    on->setState(true);
    zeSmartPointer<zeLightStateSet> lit = make<zeLightStateSet>();
    lit->appendLightStateAttr(on);
    zeSmartPointer<zeTransform> turn = make<zeTransform>();
    turn->setTransformSource(zeSmartPointer<zeTestSlideSource>(make<zeTestSlideSource>()));
    turn->appendChild(makeUnitTriangle());
    lit->appendChild(turn);
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    expectSameFrames(root, root, {place, lit, makeUnitTriangle()}, {0, kSecond});
}

// An outer graph records an inner compiled graph's children itself, forgetting the inner
// compilation.
TEST_F(zeCompiledGraphTest, NestedCompiledGraphsAreRecordedByTheOuterOne)
{
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    zeSmartPointer<zeCompiledGraph> inner = make<zeCompiledGraph>();
    zeSmartPointer<zeTransform> slide = make<zeTransform>();
    slide->setTransformSource(zeSmartPointer<zeTestSlideSource>(make<zeTestSlideSource>()));
    slide->appendChild(makeUnitTriangle());
    inner->appendChild(slide);
    ASSERT_EQ(inner->compile(context), zeCompiledGraph::kNone);
    expectSameFrames(root, root, {inner, makeUnitTriangle()}, {0, kSecond});
}

TEST_F(zeCompiledGraphTest, AReadGraphKeepsItsPriorStateUsageAndCompilesAgain)
{
    zeSmartPointer<zeCompiledGraph> graph = make<zeCompiledGraph>();
    graph->setPriorStateUsage(zeCompiledGraph::kUsed);
    graph->appendChild(makeUnitTriangle());
    drawFrame(graph, 0);
    zeSmartPointer<zeCompiledGraph> read = zeCompiledGraph::dynamicCast(saveAndRead(graph).get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPriorStateUsage(), zeCompiledGraph::kUsed);
    EXPECT_FALSE(read->compiled());
    EXPECT_EQ(drawFrame(read, 0).draws.size(), 1u);
    EXPECT_TRUE(read->compiled());
}

} // namespace zeCompiledGraphTest
