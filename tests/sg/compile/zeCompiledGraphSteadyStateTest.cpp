// Frames that replay compiled and static graphs allocate nothing once the first frames have
// grown the pools and lists. This program counts every heap allocation, so it runs on its own.

#include <zesg/sg/compile/zeCompiledGraph.h>
#include <zesg/sg/compile/zeStaticGraph.h>

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeCompiledGraphSteadyStateTest {

/// Turns about z by the time.
class zeTestTurnSource : public zeTransformSource
{
    ZE_OBJECT(zeTestTurnSource, zeTransformSource)

public:
    bool getMatrix(Math::zeMatrix44f& m, long long time) override
    {
        // The time is scaled by 1e-9, so the step of 40000000 per frame used below turns the cell
        // by 0.04 radians, reaching 0.8 at frame 20.
        m.makeRotationRadians(static_cast<float>(time) * 1e-9f, {0, 0, 1});
        return true;
    }
};
ZE_DEFINE_OBJECT(zeTestTurnSource)

template <class T>
zeSmartPointer<T> make()
{
    // Lets the type be named once; the smart pointer returned holds the object until a parent or a
    // local variable takes it over.
    return T::_instantiateRef();
}

/*
   root ─┬─ compiled ─ cell i (turning transform) ─ set (colour) ─ geometry
         └─ static (list: model-view, triangles; dirty: colour; transform graph: recorder)
*/
TEST(zeCompiledGraphSteadyState, ReplayingFramesAllocateNothing)
{
    libZESg_arkRegister();
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    zeSmartPointer<zeCompiledGraph> compiled = make<zeCompiledGraph>();
    root->appendChild(compiled);
    for (std::int32_t i = 0; i < 8; ++i)
    {
        zeSmartPointer<zeTransform> cell = make<zeTransform>();
        // The turning source gives every cell a new matrix each frame, so a replay has to carry
        // changing transforms and cannot merely repeat the first frame's output.
        cell->setTransformSource(zeSmartPointer<zeTestTurnSource>(make<zeTestTurnSource>()));
        zeSmartPointer<zeAttrSet> set = make<zeAttrSet>();
        set->appendAttr(zeSmartPointer<Attrs::zeColorAttr>(make<Attrs::zeColorAttr>()));
        set->appendChild(makeGeometry({makeTriangles(2)}));
        cell->appendChild(set);
        compiled->appendChild(cell);
    }
    // The static graph is assembled by hand, so its display list, dirty attributes and transform
    // graph are exercised without depending on a compile step.
    zeSmartPointer<zeStaticGraph> prebuilt = make<zeStaticGraph>();
    zeSmartPointer<Attrs::zeDisplayListAttr> list = make<Attrs::zeDisplayListAttr>();
    list->append(zeSmartPointer<Attrs::zeModelViewMatrixAttr>(make<Attrs::zeModelViewMatrixAttr>()));
    list->append(makeTriangles(1));
    prebuilt->setDisplayList(list);
    prebuilt->getDirtyAttrList()->append(zeSmartPointer<Attrs::zeColorAttr>(make<Attrs::zeColorAttr>()));
    zeSmartPointer<zeGroup> recorders = make<zeGroup>();
    recorders->appendChild(zeSmartPointer<zeModelViewTransformRecorder>(make<zeModelViewTransformRecorder>()));
    prebuilt->setTransformGraph(recorders);
    root->appendChild(prebuilt);

    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
    traversal->setVisualContext(context);
    traversal->setUserTimeState(true);
    std::int64_t drawn = 0;
    for (std::int32_t frame = 0; frame <= 20; ++frame)
    {
        // Frames 0 to 9 let pools and lists grow uncounted. The counter is cleared just before
        // counting begins, so the total covers the eleven frames from 10 to 20.
        if (frame == 10)
            Qel::Test::zeAllocationCount = 0;
        Qel::Test::zeCountAllocations = frame >= 10;
        traversal->setTimeAsLong(frame * 40000000LL);
        traversal->apply(root);
        // The record is emptied before each output, so its count describes one frame instead of
        // growing with all of them.
        context->clearRecord();
        traversal->getOutput()->apply(context);
        // Read before the traversal is reset; after the loop it holds the record count of the last
        // frame.
        drawn = context->getRecordCount();
        traversal->reset();
    }
    // Counting stops before the checks, since the test framework may allocate memory of its own
    // while it compares and reports.
    Qel::Test::zeCountAllocations = false;
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0);
    EXPECT_EQ(compiled->getLastCompileResult(), zeCompiledGraph::kNone);
    // Eight cells and the static graph make nine geometries, and more than two records for each
    // are expected. This guards against a run that allocates nothing because it draws nothing.
    EXPECT_GT(drawn, 9 * 2) << "every geometry reached the context";
}

} // namespace zeCompiledGraphSteadyStateTest
