// Static graphs: recorders bound to the matrices of a prebuilt list, the list drawn, the state
// it changed put back.

#include <zesg/sg/compile/zeStaticGraph.h>

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeViewportAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeFrustCullTraversal.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Attrs::zeAttr;
using Gfx::zeVisualAttribute;
using Math::zeMatrix44f;

namespace zeStaticGraphTest {

// Shorthand for the counted reference that _instantiateRef returns, which lets a test keep an
// object or hand a temporary straight to a setter.
template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

// Builds an opaque colour in which just the red channel varies. The checks compare attributes by
// pointer, so two colours of equal value would still count as different ones.
zeSmartPointer<Attrs::zeColorAttr> makeColor(float red)
{
    zeSmartPointer<Attrs::zeColorAttr> color = make<Attrs::zeColorAttr>();
    color->setColor({red, 0, 0, 1});
    return color;
}

// GoogleTest builds a new fixture for each test, so a frustum, a cleared mode or a configured
// graph in one test does not reach the next.
class zeStaticGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        traversal->setVisualContext(context);
        traversal->setViewMatrix(&view);
    }

    // Traverses the graph, replays the traversal's output into the recording context and returns
    // the recorded attributes in order. The record is cleared just before the replay, so it holds
    // this frame alone, and the output is used before reset ends the traversal's frame. The
    // returned pointers hold no references; the tests keep the attributes they look for alive
    // themselves.
    std::vector<zeVisualAttribute*> drawFrame(zeNode* root)
    {
        traversal->apply(root);
        Attrs::zeDisplayListAttr* output = traversal->getOutput();
        context->clearRecord();
        output->apply(context);
        traversal->reset();
        std::vector<zeVisualAttribute*> record;
        for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
            record.push_back(context->getRecordedAttribute(i));
        return record;
    }

    // Puts the origin 10 in front of the eye. Declared first, it is destroyed last and so outlives
    // the traversal that was given its address.
    const zeMatrix44f view = translation(0, 0, -10);
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeFrustCullTraversal> traversal = make<zeFrustCullTraversal>();
};

/*
   transform graph ─┬─ far (move by 1000, bound far outside the view) ─ first (model-view)
                    ├─ texture (texture recorder)
                    └─ second (model-view)

   list: viewport, model-view A, texture matrix T, model-view B, triangles
*/
TEST_F(zeStaticGraphTest, RecordersAreBoundToTheMatricesOfTheirKindInOrder)
{
    // The texture matrix sits between the two model-view matrices, so pairing by position within a
    // kind gives first A, texture T and second B.
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> a = make<Attrs::zeModelViewMatrixAttr>();
    zeSmartPointer<Attrs::zeTextureMatrixAttr> t = make<Attrs::zeTextureMatrixAttr>();
    zeSmartPointer<Attrs::zeModelViewMatrixAttr> b = make<Attrs::zeModelViewMatrixAttr>();
    zeSmartPointer<Attrs::zeDisplayListAttr> list = make<Attrs::zeDisplayListAttr>();
    zeSmartPointer<Attrs::zeViewportAttr> viewport = make<Attrs::zeViewportAttr>();
    list->append(viewport);
    list->append(a);
    list->append(t);
    list->append(b);
    list->append(zeSmartPointer<Attrs::zeGeometryAttr>(makeTriangles(1)));
    list->setReleasesBoundAttrs(true);

    zeSmartPointer<zeModelViewTransformRecorder> first = make<zeModelViewTransformRecorder>();
    // Gives the recorder a matrix attribute of its own, so that the null check after configuring
    // shows it was let go.
    first->setModelViewMatrixAttr(zeSmartPointer<Attrs::zeModelViewMatrixAttr>(make<Attrs::zeModelViewMatrixAttr>()));
    zeSmartPointer<zeTextureTransformRecorder> texture = make<zeTextureTransformRecorder>();
    zeSmartPointer<zeModelViewTransformRecorder> second = make<zeModelViewTransformRecorder>();
    zeSmartPointer<zeTransform> far = make<zeTransform>();
    const zeMatrix44f away = translation(1000, 0, 0);
    far->setMatrix(&away);
    zeSmartPointer<Math::zeAABox> farBound = make<Math::zeAABox>();
    // With half-width 1 at distance 1, the frustum set below spans x from -10 to 10 at distance
    // 10, so a box starting at x = 999 is well outside it.
    farBound->set({999, -1, -1}, {1001, 1, 1});
    far->setBound(farBound);
    far->appendChild(first);
    zeSmartPointer<zeGroup> recorders = make<zeGroup>();
    recorders->appendChild(far);
    recorders->appendChild(texture);
    recorders->appendChild(second);

    zeSmartPointer<zeStaticGraph> graph = make<zeStaticGraph>();
    graph->setDisplayList(list);
    graph->setTransformGraph(recorders);
    traversal->setFrustum(-1, 1, -1, 1, 1, 100);
    // The projection is in force just while the graph is configured; the pop after it balances
    // this push.
    traversal->pushProjectionMatrix(traversal->getProjectionMatrix());
    graph->configure(traversal);
    traversal->popProjectionMatrix();

    EXPECT_TRUE(graph->getConfigured());
    // The test never sets a width on the viewport, so a match shows that configuring passed the
    // context on to the list's attributes.
    EXPECT_EQ(viewport->_width, context->getWidth()) << "the list's attributes are given the device";
    // Compares addresses, not values: a bound recorder writes into the very matrix that the list
    // replays.
    EXPECT_EQ(first->getMatrix(), &a->getMatrix()) << "culled away, and bound all the same";
    EXPECT_EQ(texture->getMatrix(), &t->getMatrix());
    EXPECT_EQ(second->getMatrix(), &b->getMatrix());
    EXPECT_EQ(first->getModelViewMatrixAttr(), nullptr) << "the list asks bound recorders to drop their own";
    // Configuring reaches the recorder outside the view, yet culling must still be switched on for
    // the caller afterwards.
    EXPECT_NE(traversal->getMode(zeFrustCullTraversal::FRUST_CULL), 0);

    // Every frame the recorders write the matrices at their place into the list.
    traversal->clearMode(zeFrustCullTraversal::FRUST_CULL);
    // With culling cleared, the far branch is walked whatever its bound, so A is written in this
    // frame as well as B.
    drawFrame(graph);
    zeMatrix44f expected;
    // A combines the move by 1000 in x with the view's -10 in z. B's recorder hangs directly under
    // the group, with no transform above it, and gets the view alone.
    expected.multiply(away, view);
    EXPECT_EQ(a->getMatrix(), expected);
    EXPECT_EQ(b->getMatrix(), view);
}

/*
   root ─┬─ outer (colour A) ─ graph (list: colour C, depth writes off, triangles; dirty: colour)
         │                         └─ child
         └─ after
*/
TEST_F(zeStaticGraphTest, TheDirtyClassesAreSetBackAfterTheListAndTheChildren)
{
    zeSmartPointer<Attrs::zeColorAttr> a = makeColor(0.25f);
    zeSmartPointer<Attrs::zeColorAttr> c = makeColor(0.5f);
    zeSmartPointer<Attrs::zeDepthWriteStateAttr> noDepthWrites = make<Attrs::zeDepthWriteStateAttr>();
    noDepthWrites->setEnable(false);
    zeSmartPointer<Attrs::zeGeometryAttr> listed = makeTriangles(1);
    zeSmartPointer<Attrs::zeGeometryAttr> child = makeTriangles(1);
    zeSmartPointer<Attrs::zeDisplayListAttr> list = make<Attrs::zeDisplayListAttr>();
    list->append(c);
    list->append(noDepthWrites);
    list->append(listed);

    zeSmartPointer<zeStaticGraph> graph = make<zeStaticGraph>();
    graph->setDisplayList(list);
    // This entry only names the class to put back. Its own colour is not what returns: the check
    // below expects colour A, the one in force above the graph.
    graph->getDirtyAttrList()->append(zeSmartPointer<Attrs::zeColorAttr>(makeColor(1)));
    graph->appendChild(makeGeometry({child}));
    zeSmartPointer<zeAttrSet> outer = make<zeAttrSet>();
    outer->appendAttr(a);
    outer->appendChild(graph);
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    root->appendChild(outer);

    const std::vector<zeVisualAttribute*> record = drawFrame(root);
    // Gives the position of an attribute in the record, or the record's size when it is absent;
    // the assertions on size therefore come before any indexing.
    const auto at = [&record](const zeVisualAttribute* attribute) {
        return std::find(record.begin(), record.end(), attribute) - record.begin();
    };
    ASSERT_LT(at(listed), static_cast<std::ptrdiff_t>(record.size()));
    // Colour C, the depth write state and the triangles follow one another directly, so the list
    // is replayed in its own order with nothing in between.
    EXPECT_EQ(at(c) + 2, at(listed));
    EXPECT_LT(at(listed), at(child));
    ASSERT_LT(at(child) + 1, static_cast<std::ptrdiff_t>(record.size()));
    EXPECT_EQ(record[static_cast<std::size_t>(at(child) + 1)], a.get()) << "colour A again after the children";
    for (std::size_t i = static_cast<std::size_t>(at(child)) + 1; i < record.size(); ++i)
        EXPECT_FALSE(record[i]->isOfType(Attrs::zeDepthWriteStateAttr::getClassMetaSafe()))
            << "a class the list does not name is left as the list left it";
}

TEST_F(zeStaticGraphTest, WithoutAListTheNodesOwnAttributesAreEmittedBeforeTheChildren)
{
    zeSmartPointer<Attrs::zeColorAttr> own = makeColor(0.5f);
    zeSmartPointer<Attrs::zeGeometryAttr> child = makeTriangles(1);
    zeSmartPointer<zeStaticGraph> graph = make<zeStaticGraph>();
    // No display list is set here, so the colour comes from the node's own attributes.
    graph->appendAttr(own);
    graph->appendChild(makeGeometry({child}));
    const std::vector<zeVisualAttribute*> record = drawFrame(graph);
    const auto own_at = std::find(record.begin(), record.end(), own.get());
    const auto child_at = std::find(record.begin(), record.end(), child.get());
    ASSERT_NE(own_at, record.end());
    EXPECT_LT(own_at, child_at);
}

// Damaged input: a dirty attribute of a unit the device lacks (also read from a file), a
// transform graph that leads back to the node, a list holding itself.
TEST_F(zeStaticGraphTest, DamagedGraphsDrawWithoutFault)
{
    zeSmartPointer<Attrs::zeDisplayListAttr> list = make<Attrs::zeDisplayListAttr>();
    list->append(zeSmartPointer<Attrs::zeGeometryAttr>(makeTriangles(1)));
    zeSmartPointer<zeStaticGraph> graph = make<zeStaticGraph>();
    graph->setDisplayList(list);
    zeSmartPointer<Attrs::zeColorAttr> beyond = makeColor(1);
    beyond->setUnit(4000);
    graph->getDirtyAttrList()->append(beyond);
    zeSmartPointer<zeStaticGraph> read = zeStaticGraph::dynamicCast(saveAndRead(graph).get());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->getConfigured());
    // Each call clears the record, resets the traversal and returns its own vector, so the two
    // frames may be drawn in either order.
    EXPECT_EQ(drawFrame(read).size(), drawFrame(graph).size());
    // The dirty attribute with unit 4000 is cached as -1 instead of a usable id, and the frame is
    // still drawn.
    EXPECT_EQ(read->_cachedDirtyAttrIdList->get(0), -1);

    list->getAttrs()->append(list);
    zeSmartPointer<zeGroup> loop = make<zeGroup>();
    loop->appendChild(graph);
    graph->setTransformGraph(loop);
    // Makes the next frame configure again, this time with the transform graph that leads back to
    // the node and the list that contains itself.
    graph->setConfigured(false);
    traversal->clearMode(zeFrustCullTraversal::FRUST_CULL);
    // The graph read earlier has neither loop, so equal counts show that the loops add nothing to
    // the record.
    EXPECT_EQ(drawFrame(graph).size(), drawFrame(read).size());
    // Both loops are undone before the test ends, since objects that hold references to themselves
    // would never be released.
    graph->setTransformGraph(nullptr);
    list->getAttrs()->removeAll();
}

} // namespace zeStaticGraphTest
