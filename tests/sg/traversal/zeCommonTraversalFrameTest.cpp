// Whole frames drawn into a recording visual context: what the rendering traversal emits.

#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeOverrideAttrSet.h>
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/nodes/zeTransformRecorder.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Attrs::zeAttr;
using Gfx::zeVisualAttribute;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeCommonTraversalFrameTest {

using Names = std::vector<std::string>;

/// A leaf that stops the traversal.
class zeTestStopNode : public zeNode
{
    // The macro gives the node a meta class of its own, which
    // StopEndsTheFrameWithEveryStackBalanced uses as the key when it registers a handler for it.
    ZE_OBJECT(zeTestStopNode, zeNode)
};
ZE_DEFINE_OBJECT(zeTestStopNode)

/// A source that translates along x by the time in seconds.
class zeTestClockSource : public zeTransformSource
{
    ZE_OBJECT(zeTestClockSource, zeTransformSource)

public:
    // Takes the time in nanoseconds: 2'000'000'000 times 1e-9f rounds to 2.0f, so the frame at two
    // seconds moves by (2, 0, 0). The product is computed in single precision, so a time with more
    // digits need not give an exact offset to compare with.
    bool getMatrix(zeMatrix44f& m, long long time) override
    {
        m = translation(static_cast<float>(time) * 1e-9f, 0, 0);
        return true;
    }
};
ZE_DEFINE_OBJECT(zeTestClockSource)

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// Callers pass temporaries for `m`, such as translation(1, 0, 0), so the address handed to
// setMatrix is good only until the caller's statement ends.
zeSmartPointer<zeTransform> makeTransform(const zeMatrix44f& m, std::int32_t target = zeTransform::MODEL_VIEW_MATRIX)
{
    zeSmartPointer<zeTransform> transform = make<zeTransform>();
    transform->setMatrix(&m);
    transform->setTarget(target);
    return transform;
}

// The list holds raw pointers and keeps nothing alive. An attribute made in the argument itself,
// as in makeSet({make<Attrs::zeColorAttr>()}), lives to the end of the caller's statement, which
// is long enough for the append here.
zeSmartPointer<zeAttrSet> makeSet(std::initializer_list<zeAttr*> attributes)
{
    zeSmartPointer<zeAttrSet> set = make<zeAttrSet>();
    for (zeAttr* attribute : attributes)
        set->appendAttr(attribute);
    return set;
}

zeSmartPointer<Attrs::zeTextureMatrixAttr> makeTextureMatrix(const zeMatrix44f& m, std::uint16_t unit)
{
    zeSmartPointer<Attrs::zeTextureMatrixAttr> attribute = make<Attrs::zeTextureMatrixAttr>();
    attribute->setMatrix(m);
    attribute->setUnit(unit);
    return attribute;
}

zeMatrix44f scale(float s)
{
    zeMatrix44f m;
    return m.makeScale({s, s, s});
}

// The cast is unchecked: the attribute must not be null and must derive from zeMatrixAttr, so pass
// a record entry of known class or a cached attribute. The reference points into the attribute and
// is good only as long as that lives.
const zeMatrix44f& matrixOf(const zeVisualAttribute* attribute)
{
    return static_cast<const Attrs::zeMatrixAttr*>(attribute)->getMatrix();
}

// GoogleTest builds a new fixture for each test, so the context, the traversal and its stacks
// start fresh. Within one test they are shared by the frames drawn, which is why applyOutput
// clears the record and resets the traversal.
class zeFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        traversal->setVisualContext(context);
        traversal->setViewMatrix(&view);
    }

    /// Draws a frame of `root` and returns what reached the context, in order.
    std::vector<zeVisualAttribute*> drawFrame(zeNode* root)
    {
        // Traversing and replaying are separate steps, so that a test can call apply itself,
        // change the scene, and then see through applyOutput which values the frame had already
        // captured.
        traversal->apply(root);
        return applyOutput();
    }
    // Replays the traversal's display list into the context and copies out the recorded pointers.
    // They carry no ownership; tests use them to check by address which attribute was emitted, as
    // well as to read values.
    std::vector<zeVisualAttribute*> applyOutput()
    {
        Attrs::zeDisplayListAttr* output = traversal->getOutput();
        // Clearing comes before the replay, so the result holds this output alone and not what an
        // earlier frame of the same test recorded.
        context->clearRecord();
        output->apply(context);
        std::vector<zeVisualAttribute*> record;
        for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
            record.push_back(context->getRecordedAttribute(i));
        // Done last, once the list has been replayed and copied. Tests that draw several frames
        // through the one traversal rely on it to start the next frame anew.
        traversal->reset();
        return record;
    }
    // Keeps order and repeats, so comparing the names also checks that no state was emitted twice
    // or in the wrong place.
    static Names namesOf(const std::vector<zeVisualAttribute*>& record)
    {
        Names names;
        for (const zeVisualAttribute* attribute : record)
            names.emplace_back(attribute->getMeta()->getName());
        return names;
    }
    // Defaults are kept per class and unit. Comparing a record entry with this pointer shows that
    // the stack fell back to the default itself, not to some other attribute with equal values.
    zeAttr* defaultOf(const Core::zeMetaObject* attrClass, std::int32_t unit = 0) const
    {
        return traversal->getAttrStackManager()->getDefaultAttr(attrClass, unit);
    }
    // Matches the exact class, so attributes of derived classes are passed over. Returns null when
    // there is no match; check for that before reading from the result.
    static zeVisualAttribute* findFirst(const std::vector<zeVisualAttribute*>& record,
                                        const Core::zeMetaObject* attrClass)
    {
        for (zeVisualAttribute* attribute : record)
            if (attribute->isOfExactType(attrClass))
                return attribute;
        return nullptr;
    }

    // Declared ahead of the traversal, which gets its address in SetUp. Members are destroyed in
    // reverse order, so the matrix outlives the fixture's hold on the traversal.
    const zeMatrix44f view = translation(0, 0, -10);
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
};

// The state a frame leaves pending: everything is back at its default.
const Names kClosing = {"zeModelViewMatrixAttr", "zeTimeAttr", "zeClearAttr"};

// Takes `a` by value, so a braced list of names can be passed directly and extended in place.
Names concat(Names a, const Names& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/*
   root ─ outer (move by 1 along x) ─ inner (scale 2) ─ geometry
*/
TEST_F(zeFrameTest, NestedTransformsComposeOnTheViewMatrix)
{
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    zeSmartPointer<zeTransform> outer = makeTransform(translation(1, 0, 0));
    zeSmartPointer<zeTransform> inner = makeTransform(scale(2));
    zeSmartPointer<Attrs::zeGeometryAttr> triangles = makeTriangles(1);
    root->appendChild(outer);
    outer->appendChild(inner);
    inner->appendChild(makeGeometry({triangles}));

    const std::vector<zeVisualAttribute*> record = drawFrame(root);
    // One model-view matrix comes before the geometry although two transforms were pushed: state
    // is emitted when something is drawn, and then just the top of the stack. The outer matrix
    // never reaches the context.
    EXPECT_EQ(namesOf(record), concat({"zeModelViewMatrixAttr", "zeTimeAttr", "zeGeometryAttr"}, kClosing));
    EXPECT_EQ(record[0], inner->getCachedAttr()) << "the node keeps the attribute pushed for it";
    EXPECT_EQ(record[1], traversal->_defaultTimeAttr.get());
    EXPECT_EQ(record[2], triangles.get());
    EXPECT_EQ(record[3], defaultOf(Attrs::zeModelViewMatrixAttr::getClassMeta()));
    EXPECT_EQ(record[5], defaultOf(Attrs::zeClearAttr::getClassMeta()));
    // The innermost matrix applies first: (1, 0, 0) is scaled to (2, 0, 0), moved to (3, 0, 0),
    // and the view takes it to z = -10. With scale and move swapped, x would be 4.
    zeVec3f point(1, 0, 0);
    EXPECT_EQ(point.transformPoint(matrixOf(inner->getCachedAttr())), zeVec3f(3, 0, -10));
    // The outer node keeps its own product of move and view, even though that attribute was not
    // emitted.
    zeVec3f origin;
    EXPECT_EQ(origin.transformPoint(matrixOf(outer->getCachedAttr())), zeVec3f(1, 0, -10));
}

/*
   root ─ set (texture matrix A, unit 3) ─┬─ transform (TEXTURE_MATRIX_3, B) ─ first
                                          └─ second
*/
TEST_F(zeFrameTest, TextureTargetsComposeWithTheMatrixOfTheirUnitOnly)
{
    zeSmartPointer<Attrs::zeTextureMatrixAttr> a = makeTextureMatrix(translation(0, 1, 0), 3);
    zeSmartPointer<zeAttrSet> set = makeSet({a});
    zeSmartPointer<zeTransform> transform = makeTransform(scale(2), zeTransform::TEXTURE_MATRIX_3);
    zeSmartPointer<Attrs::zeGeometryAttr> first = makeTriangles(1);
    zeSmartPointer<Attrs::zeGeometryAttr> second = makeTriangles(1);
    set->appendChild(transform);
    set->appendChild(makeGeometry({second}));
    transform->appendChild(makeGeometry({first}));

    // Expected order: entries 2 and 3 are the combined matrix and `first`, 4 and 5 the set's own
    // matrix and `second`, and 6 the default that closes unit 3.
    const std::vector<zeVisualAttribute*> record = drawFrame(set);
    EXPECT_EQ(namesOf(record), concat({"zeModelViewMatrixAttr", "zeTimeAttr", "zeTextureMatrixAttr", "zeGeometryAttr",
                                       "zeTextureMatrixAttr", "zeGeometryAttr", "zeTextureMatrixAttr"},
                                      kClosing));
    auto* combined = static_cast<Attrs::zeTextureMatrixAttr*>(record[2]);
    EXPECT_EQ(combined, transform->getCachedAttr());
    EXPECT_EQ(combined->getUnit(), 3);
    EXPECT_EQ(combined->getCoordinateCount(), Attrs::zeTextureMatrixAttr::kAllCoordinates);
    // The transform's scale applies before the set's move: (1, 0, 0) becomes (2, 0, 0), then (2,
    // 1, 0). The other order would give (2, 2, 0), so the point tells the two apart.
    zeVec3f point(1, 0, 0);
    EXPECT_EQ(point.transformPoint(combined->getMatrix()), zeVec3f(2, 1, 0));
    EXPECT_EQ(matrixOf(record[0]), view) << "the model-view matrix is untouched";
    EXPECT_EQ(record[4], a.get()) << "after the transform, unit 3 is back to the set's matrix";
    EXPECT_EQ(record[6], defaultOf(Attrs::zeTextureMatrixAttr::getClassMeta(), 3));
}

/*
   root ─ transform (VERTEX_BLEND_MATRIX_1) ─ beyond (VERTEX_BLEND_MATRIX_7) ─ geometry
   The generic device has four vertex-blend matrices: the inner target has no stack.
*/
TEST_F(zeFrameTest, VertexBlendTargetsUseTheirUnitAndMissingUnitsPushNothing)
{
    zeSmartPointer<zeTransform> blend = makeTransform(translation(4, 0, 0), zeTransform::VERTEX_BLEND_MATRIX_1);
    zeSmartPointer<zeTransform> beyond = makeTransform(scale(3), zeTransform::VERTEX_BLEND_MATRIX_7);
    zeSmartPointer<Attrs::zeGeometryAttr> triangles = makeTriangles(1);
    blend->appendChild(beyond);
    beyond->appendChild(makeGeometry({triangles}));

    const std::vector<zeVisualAttribute*> record = drawFrame(blend);
    // The blend matrix before the geometry belongs to the outer transform, and the one after it is
    // the return to the default. A push for unit 7 would show up as a further entry.
    EXPECT_EQ(namesOf(record), concat({"zeModelViewMatrixAttr", "zeTimeAttr", "zeVertexBlendMatrixAttr",
                                       "zeGeometryAttr", "zeVertexBlendMatrixAttr"},
                                      kClosing));
    EXPECT_EQ(record[2], blend->getCachedAttr());
    EXPECT_EQ(static_cast<zeAttr*>(record[2])->getUnit(), 1);
    EXPECT_EQ(matrixOf(record[2]), translation(4, 0, 0)) << "nothing below it: a copy of its matrix";
    // A transform caches the attribute pushed for it, so a null cache shows that the inner one
    // pushed nothing. Its child is still drawn.
    EXPECT_EQ(beyond->getCachedAttr(), nullptr);
}

/*
   root ─ transform (move by 1, 2, 3) ─┬─ store
                                        ├─ mvRecorder (with an attribute)
                                        ├─ recorder
                                        ├─ textureRecorder (no texture matrix above)
                                        └─ texture (TEXTURE_MATRIX_0, scale 2) ─ textureRecorderBelow
*/
// One handler serves the rows of both recorder classes: each node must still be taken as its own
// class (a store transform is no transform recorder), which the sanitizer suite checks.
TEST_F(zeFrameTest, RecordersCaptureTheMatricesAtTheirPlace)
{
    // A scale by 7 cannot result from any matrix in this graph, so a destination that still equals
    // it was not written.
    const zeMatrix44f untouched = scale(7);
    zeMatrix44f stored = untouched;
    zeMatrix44f notUsed = untouched;
    zeMatrix44f noTexture = untouched;
    zeSmartPointer<zeTransform> transform = makeTransform(translation(1, 2, 3));
    zeSmartPointer<zeStoreTransform> store = make<zeStoreTransform>();
    store->setMatrix(&stored);
    zeSmartPointer<zeModelViewTransformRecorder> mvRecorder = make<zeModelViewTransformRecorder>();
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> recorded = make<Attrs::zeModelViewMatrixAttr>();
    mvRecorder->setModelViewMatrixAttr(recorded);
    // This recorder is given both destinations on purpose, to show which one wins when an
    // attribute and a plain matrix are set together.
    mvRecorder->setMatrix(&notUsed);
    zeSmartPointer<zeTransformRecorder> recorder = make<zeTransformRecorder>();
    zeSmartPointer<zeTextureTransformRecorder> textureRecorder = make<zeTextureTransformRecorder>();
    textureRecorder->setMatrix(&noTexture);
    zeSmartPointer<zeTransform> texture = makeTransform(scale(2), zeTransform::TEXTURE_MATRIX_0);
    zeSmartPointer<zeTextureTransformRecorder> textureRecorderBelow = make<zeTextureTransformRecorder>();
    zeSmartPointer<Attrs::zeTextureMatrixAttr> textureRecorded = make<Attrs::zeTextureMatrixAttr>();
    textureRecorderBelow->setTextureMatrixAttr(textureRecorded);
    for (zeNode* child : std::vector<zeNode*>{store, mvRecorder, recorder, textureRecorder, texture})
        transform->appendChild(child);
    texture->appendChild(textureRecorderBelow);

    drawFrame(transform);
    zeMatrix44f modelView;
    // Both factors are translations, so they add up: the origin goes to (1, 2, -7) in the
    // model-view matrix but to (1, 2, 3) in the world matrix. That difference separates getMvm
    // from getMatrix below.
    modelView.multiply(translation(1, 2, 3), view);
    EXPECT_EQ(stored, modelView);
    EXPECT_EQ(recorded->getMatrix(), modelView);
    EXPECT_EQ(notUsed, untouched) << "the attribute takes the matrix instead";
    EXPECT_EQ(*recorder->getMvm(), modelView);
    EXPECT_EQ(*recorder->getMatrix(), translation(1, 2, 3)) << "the world matrix leaves the view out";
    EXPECT_EQ(noTexture, untouched);
    // No texture matrix lies above the transform on unit 0, so what its child records is the
    // transform's scale alone.
    EXPECT_EQ(textureRecorded->getMatrix(), scale(2));
}

/*
   root ─ override (model-view O) ─ transform ─ recorder
*/
TEST_F(zeFrameTest, TheTransformRecorderTakesTheEffectiveModelViewMatrix)
{
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> forced = make<Attrs::zeModelViewMatrixAttr>();
    forced->setMatrix(translation(0, 5, 0));
    zeSmartPointer<zeOverrideAttrSet> root = make<zeOverrideAttrSet>();
    root->appendAttr(forced);
    zeSmartPointer<zeTransform> transform = makeTransform(translation(1, 0, 0));
    zeSmartPointer<zeTransformRecorder> recorder = make<zeTransformRecorder>();
    root->appendChild(transform);
    transform->appendChild(recorder);

    drawFrame(root);
    // The override replaces the whole product: neither the transform's 1 along x nor the view's
    // -10 along z is left in the result.
    EXPECT_EQ(*recorder->getMvm(), translation(0, 5, 0));
}

/*
   root ─ override (colour o) ─ set (colour s) ─ geometry
*/
TEST_F(zeFrameTest, OverridesWinOverAttributesBelowThem)
{
    zeSmartPointer<Attrs::zeColorAttr> o = make<Attrs::zeColorAttr>();
    zeSmartPointer<Attrs::zeColorAttr> s = make<Attrs::zeColorAttr>();
    zeSmartPointer<zeOverrideAttrSet> root = make<zeOverrideAttrSet>();
    root->appendAttr(o);
    zeSmartPointer<zeAttrSet> set = makeSet({s});
    root->appendChild(set);
    set->appendChild(makeGeometry({makeTriangles(1)}));

    const std::vector<zeVisualAttribute*> record = drawFrame(root);
    EXPECT_EQ(namesOf(record),
              concat({"zeModelViewMatrixAttr", "zeTimeAttr", "zeColorAttr", "zeGeometryAttr", "zeColorAttr"}, kClosing));
    // Both colours are newly made and left unchanged, so their values cannot tell them apart; the
    // address can. The set's colour `s` appears nowhere in the record.
    EXPECT_EQ(record[2], o.get());
    EXPECT_EQ(record[4], defaultOf(Attrs::zeColorAttr::getClassMeta()));
}

/*
   root ─┬─ hidden (IS_INVISIBLE) ─ geometry below it
         ├─ untriggered
         └─ shown
*/
TEST_F(zeFrameTest, InvisibleAndUntriggeredGeometryIsNotDrawn)
{
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    zeSmartPointer<zeGeometry> hidden = makeGeometry({makeTriangles(1)});
    hidden->setFlags(zeNode::IS_INVISIBLE, true);
    // The child carries no flag itself. It is missing from the record because its parent is
    // invisible, so the flag cuts off the whole branch.
    hidden->appendChild(makeGeometry({makeTriangles(1)}));
    zeSmartPointer<zeGeometry> untriggered = makeGeometry({makeTriangles(1)});
    // Geometry from makeGeometry is drawn unless its trigger state is turned off, whereas an
    // attribute set emits its state only once it is turned on, as the next test shows.
    untriggered->setTriggerState(false);
    zeSmartPointer<Attrs::zeGeometryAttr> shown = makeTriangles(1);
    root->appendChild(hidden);
    root->appendChild(untriggered);
    root->appendChild(makeGeometry({shown}));

    const std::vector<zeVisualAttribute*> record = drawFrame(root);
    EXPECT_EQ(namesOf(record), concat({"zeModelViewMatrixAttr", "zeTimeAttr", "zeGeometryAttr"}, kClosing));
    EXPECT_EQ(record[2], shown.get());
}

TEST_F(zeFrameTest, ATriggeredSetEmitsItsStateAtOnce)
{
    zeSmartPointer<Attrs::zeColorAttr> color = make<Attrs::zeColorAttr>();
    zeSmartPointer<zeAttrSet> set = makeSet({color});
    // With no geometry, the colour is popped before anything asks for it. Since no state was
    // emitted, there are no defaults to go back to either, and the clear attribute stands alone.
    EXPECT_EQ(namesOf(drawFrame(set)), Names{"zeClearAttr"}) << "pushed and popped again: nothing to emit";

    set->setTriggerState(true);
    // The set now emits the pending state without any geometry, so the colour appears twice: first
    // the set's own, then the default that replaces it at the end of the frame.
    const std::vector<zeVisualAttribute*> record = drawFrame(set);
    EXPECT_EQ(namesOf(record), concat({"zeModelViewMatrixAttr", "zeTimeAttr", "zeColorAttr", "zeColorAttr"}, kClosing));
    EXPECT_EQ(record[2], color.get());
    // The three are the model-view matrix, the time and the colour. The count is read after
    // drawFrame has reset the traversal, so the list must survive the reset.
    EXPECT_EQ(traversal->_flushedAttrs->getCount(), 3) << "the scratch list holds what was emitted";
}

/*
   root ─ transform ─ set (colour) ─┬─ stop
                                     └─ geometry
*/
TEST_F(zeFrameTest, StopEndsTheFrameWithEveryStackBalanced)
{
    // The class hands out its function table through a static method, so the traversal is given a
    // copy before the stop handler is registered. The handler then stays out of the table other
    // traversals get.
    zeSmartPointer<zeTraversalFunctionList> table;
    table.adopt(static_cast<zeTraversalFunctionList*>(
        zeCommonTraversal::_getTraversalFunctions()->createCopy(Core::kZECopyShallow)));
    traversal->setTraversalFunctions(table);
    traversal->setFunction(zeTestStopNode::getClassMetaSafe(),
                           [](zeTraversal*, Core::zeObject*) { return ZE_TRAVERSAL_STOP; });
    zeSmartPointer<zeTransform> transform = makeTransform(translation(1, 0, 0));
    zeSmartPointer<zeAttrSet> set = makeSet({make<Attrs::zeColorAttr>()});
    transform->appendChild(set);
    // The stop node comes before the geometry, so if the traversal went on, the geometry and its
    // state would appear in the record.
    set->appendChild(make<zeTestStopNode>());
    set->appendChild(makeGeometry({makeTriangles(1)}));

    // Begin, dispatch and end are called one by one because the test needs the result of dispatch.
    // The end must follow a stopped dispatch too, before the output is fetched.
    traversal->begin(transform);
    EXPECT_EQ(traversal->dispatch(transform), ZE_TRAVERSAL_STOP);
    traversal->end(transform);
    EXPECT_EQ(namesOf(applyOutput()), Names{"zeClearAttr"});
    zeAttrStackManager* stacks = traversal->getAttrStackManager();
    // A null top means that no pushed attribute remains, neither the matrix nor the set's colour.
    // These checks run after applyOutput has reset the traversal.
    EXPECT_EQ(stacks->getTop(Attrs::zeModelViewMatrixAttr::getClassMeta()), nullptr);
    EXPECT_EQ(stacks->getTop(Attrs::zeColorAttr::getClassMeta()), nullptr);
}

/*
   root ─ set (vertex-blend matrix list: bone0, bone1) ─ skinned geometry
   Opaque geometry is packaged, so it is drawn only when the output is made.
*/
TEST_F(zeFrameTest, SkinnedGeometryIsDrawnWithTheBonesOfItsMoment)
{
    traversal->getSorter()->setMode(zeSorter::PACKAGE_OPAQUE);
    zeSmartPointer<Utils::zeMatrixObject> bone0 = make<Utils::zeMatrixObject>();
    zeSmartPointer<Utils::zeMatrixObject> bone1 = make<Utils::zeMatrixObject>();
    bone0->setMatrix(translation(1, 0, 0));
    bone1->setMatrix(translation(0, 1, 0));
    zeSmartPointer<Attrs::zeVertexBlendMatrixListAttr> bones = make<Attrs::zeVertexBlendMatrixListAttr>();
    bones->setMatrixCount(2);
    bones->setMatrixPointer(0, bone0);
    bones->setMatrixPointer(1, bone1);
    bones->setSkeletonTransform(translation(0, 0, 2), translation(0, 0, -2));
    zeSmartPointer<zeAttrSet> set = makeSet({bones});
    zeSmartPointer<Attrs::zeGeometryAttr> skin = makeGeometryAttr(Gfx::ZE_GFX_DRAW_TRIANGLES, 1, 3, 2);
    set->appendChild(makeGeometry({skin}));

    traversal->apply(set);
    // Changed between traversal and replay. If the packaged draw still referred to `bone0`, (9, 9,
    // 9) would appear in the record instead of (1, 0, 0).
    bone0->setMatrix(translation(9, 9, 9));
    const std::vector<zeVisualAttribute*> record = applyOutput();

    auto* drawn = static_cast<Attrs::zeVertexBlendMatrixListAttr*>(
        findFirst(record, Attrs::zeVertexBlendMatrixListAttr::getClassMeta()));
    ASSERT_NE(drawn, nullptr);
    // The drawn list must be another object than the one in the graph, holding the matrices as
    // they were during the traversal.
    EXPECT_NE(drawn, bones.get());
    ASSERT_EQ(drawn->getMatrixCount(), 2);
    EXPECT_EQ(drawn->getMatrixPointer(0)->getMatrix(), translation(1, 0, 0));
    EXPECT_EQ(drawn->getMatrixPointer(1)->getMatrix(), translation(0, 1, 0));
    EXPECT_EQ(drawn->getSkeletonTransform(), translation(0, 0, 2));
    EXPECT_EQ(drawn->getSkeletonInverseTransform(), translation(0, 0, -2));
    // The skinned geometry is drawn under the shared identity attribute, not under the view matrix
    // that plain geometry gets.
    EXPECT_EQ(findFirst(record, Attrs::zeModelViewMatrixAttr::getClassMeta()),
              Attrs::zeModelViewMatrixAttr::getIdentityAttr());
    EXPECT_NE(findFirst(record, Attrs::zeGeometryAttr::getClassMeta()), nullptr);
}

// Either vertex blending or the programmable pipeline is enough by itself to select the palette,
// so the loop tries one mode at a time.
TEST_F(zeFrameTest, BlendedGeometryUnderABonePaletteTakesItsFirstMatrix)
{
    zeSmartPointer<Attrs::zeVertexBlendStateAttr> blending = make<Attrs::zeVertexBlendStateAttr>();
    blending->setEnable(true);
    zeSmartPointer<Attrs::zeVertexPipelineModeAttr> programmable = make<Attrs::zeVertexPipelineModeAttr>();
    programmable->setMode(Attrs::ZE_ATTR_PIPELINE_PROGRAMMABLE);
    zeMatrix44f palette[2] = {translation(5, 0, 0), translation(6, 0, 0)};
    for (zeAttr* mode : std::vector<zeAttr*>{blending, programmable})
    {
        zeSmartPointer<zeAttrSet> set = makeSet({mode});
        set->appendChild(makeGeometry({makeTriangles(1)}));
        // Pushed again for each frame and never popped here. The last check draws without a push
        // and gets the plain view matrix, so a palette does not outlast its frame. The array is
        // declared outside the loop and stays valid while the frames are drawn.
        traversal->pushBoneMatrixPalette(palette);
        const std::vector<zeVisualAttribute*> record = drawFrame(set);
        // The matrix is taken as it stands: (5, 0, 0) without the view's -10 along z. The second
        // entry differs, so a wrong index would show.
        EXPECT_EQ(matrixOf(findFirst(record, Attrs::zeModelViewMatrixAttr::getClassMeta())), palette[0])
            << mode->getMeta()->getName();
    }
    // Without a palette the geometry keeps the model-view matrix it is under.
    zeSmartPointer<zeAttrSet> set = makeSet({blending});
    set->appendChild(makeGeometry({makeTriangles(1)}));
    EXPECT_EQ(matrixOf(findFirst(drawFrame(set), Attrs::zeModelViewMatrixAttr::getClassMeta())), view);
}

TEST_F(zeFrameTest, AnimatedTransformsAndTheTimeAttributeSeeTheFrameTime)
{
    traversal->setUserTimeState(true);
    traversal->setTimeAsLong(2'000'000'000);
    // No matrix is set on this node; its movement comes from the clock source alone, evaluated at
    // the frame's time.
    zeSmartPointer<zeTransform> animated = make<zeTransform>();
    animated->setTransformSource(make<zeTestClockSource>());
    animated->appendChild(makeGeometry({makeTriangles(1)}));

    const std::vector<zeVisualAttribute*> record = drawFrame(animated);
    zeMatrix44f expected;
    // Two seconds give a move of 2 along x, which the view then takes to (2, 0, -10).
    expected.multiply(translation(2, 0, 0), view);
    EXPECT_EQ(matrixOf(record[0]), expected);
    EXPECT_EQ(static_cast<Attrs::zeTimeAttr*>(record[1])->getTime(), 2'000'000'000);
}

/*
   root ─┬─ near (z = -5 in eye space) ─ transparent geometry
         └─ far  (z = -20)             ─ transparent geometry
   Transparent geometry is packaged and drawn back to front.
*/
TEST_F(zeFrameTest, TransparentGeometryIsDrawnBackToFront)
{
    traversal->getSorter()->setMode(zeSorter::PACKAGE_TRANSPARENT | zeSorter::SORT_TRANSPARENT_DISTANCE);
    zeSmartPointer<Attrs::zeBlendStateAttr> blend = make<Attrs::zeBlendStateAttr>();
    // Enabled blending is what makes the geometry below count as transparent, so that the sorter
    // packages it.
    blend->setEnable(true);
    zeSmartPointer<zeAttrSet> root = makeSet({blend});
    zeSmartPointer<Math::zeAABox> box = make<Math::zeAABox>();
    // Centred on the origin, so each cell's translation decides its depth: 5 - 10 = -5 for the
    // first and -10 - 10 = -20 for the second.
    box->set({-1, -1, -1}, {1, 1, 1});
    std::vector<zeSmartPointer<Attrs::zeGeometryAttr>> drawn;
    // The near cell is added first, so graph order is the reverse of the expected order and an
    // unsorted frame would fail the test.
    for (float z : {5.0f, -10.0f})
    {
        zeSmartPointer<zeTransform> cell = makeTransform(translation(0, 0, z));
        drawn.push_back(makeTriangles(1));
        zeSmartPointer<zeGeometry> geometry = makeGeometry({drawn.back()});
        geometry->setBound(box);
        cell->appendChild(geometry);
        root->appendChild(cell);
    }

    std::vector<zeVisualAttribute*> geometries;
    for (zeVisualAttribute* attribute : drawFrame(root))
        if (attribute->isOfExactType(Attrs::zeGeometryAttr::getClassMeta()))
            geometries.push_back(attribute);
    EXPECT_EQ(geometries, (std::vector<zeVisualAttribute*>{drawn[1], drawn[0]}));
}

// Compares class names, not addresses: state left behind by the first frame would add, drop or
// move entries in the second.
TEST_F(zeFrameTest, TheSameGraphDrawsTheSameFrameAgain)
{
    zeSmartPointer<zeAttrSet> root = makeSet({make<Attrs::zeColorAttr>()});
    zeSmartPointer<zeTransform> transform = makeTransform(translation(1, 0, 0));
    root->appendChild(transform);
    transform->appendChild(makeGeometry({makeTriangles(1)}));
    const Names first = namesOf(drawFrame(root));
    EXPECT_EQ(namesOf(drawFrame(root)), first);
}

} // namespace zeCommonTraversalFrameTest
