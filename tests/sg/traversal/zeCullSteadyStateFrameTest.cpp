// A culling frame over an unchanged graph of selection, time and light nodes allocates nothing
// once the first frames have grown the pools and lists. This program counts every heap
// allocation, so it runs on its own.

#include <zesg/sg/traversal/zeFrustCullTraversal.h>

#include <zesg/platform/attrs/zeBlendFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeBillboard.h>
#include <zesg/sg/nodes/zeLightSet.h>
#include <zesg/sg/nodes/zeLightStateSet.h>
#include <zesg/sg/nodes/zeLod.h>
#include <zesg/sg/nodes/zeSwitch.h>
#include <zesg/sg/nodes/zeTimeSwitch.h>
#include <zesg/sg/nodes/zeTimeTransform.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/support/zeDrawLog.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeVec3f;

namespace zeCullSteadyStateFrameTest {

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

/*
   root ─┬─ lights (light set)
         ├─ lit (light-state set) ─ time (time transform) ─ clock (time switch) ─ 2 geometries
         ├─ switch ─ 3 geometries, 2 of them on
         ├─ lod ─ 2 geometries
         ├─ billboard ─ geometry
         ├─ edge (straddling the right plane) ─ 2 geometries, one outside
         └─ 8 geometries behind the eye
*/
struct Scene
{
    zeDrawLog log;
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    zeSmartPointer<Attrs::zeLightAttr> light = make<Attrs::zeLightAttr>();

    zeSmartPointer<zeGeometry> inView(const char* name) { return log.geometry(name, {-1, -1, -11}, {1, 1, -9}); }

    Scene()
    {
        zeSmartPointer<zeLightSet> lights = make<zeLightSet>();
        lights->appendLightAttr(light);
        root->appendChild(lights);

        zeSmartPointer<Attrs::zeLightStateAttr> on = make<Attrs::zeLightStateAttr>();
        on->setLight(light);
        zeSmartPointer<zeLightStateSet> lit = make<zeLightStateSet>();
        lit->appendLightStateAttr(on);
        zeSmartPointer<zeTimeTransform> time = make<zeTimeTransform>();
        time->setScale(2.0f);
        zeSmartPointer<zeTimeSwitch> clock = make<zeTimeSwitch>();
        clock->appendChild(inView("early"), 1.0);
        clock->appendChild(inView("late"), 2.0);
        time->appendChild(clock);
        lit->appendChild(time);
        root->appendChild(lit);

        zeSmartPointer<zeSwitch> switchNode = make<zeSwitch>();
        for (const char* name : {"a", "b", "c"})
            switchNode->appendChild(inView(name));
        switchNode->activateChild(0);
        switchNode->activateChild(2);
        root->appendChild(switchNode);

        zeSmartPointer<zeLod> lod = make<zeLod>();
        lod->appendChild(inView("near"));
        lod->appendChild(inView("far"));
        lod->appendRange(0);
        lod->appendRange(5);
        lod->setCenter({0, 0, -10});
        root->appendChild(lod);

        zeSmartPointer<zeBillboard> billboard = make<zeBillboard>();
        billboard->setOrigin({0, 0, -10});
        billboard->appendChild(inView("card"));
        root->appendChild(billboard);

        zeSmartPointer<zeGroup> edge = make<zeGroup>();
        edge->setBound(makeBox({5, -1, -10.5f}, {11, 1, -9.5f}));
        edge->appendChild(log.geometry("edgeIn", {5, -1, -10.5f}, {6, 1, -9.5f}));
        edge->appendChild(log.geometry("edgeOut", {10.5f, -1, -10.5f}, {11, 1, -9.5f}));
        root->appendChild(edge);

        for (int i = 0; i < 8; ++i)
            root->appendChild(log.geometry("behind", {-1, -1, 9}, {1, 1, 11}));
    }
};

TEST(zeCullSteadyStateFrame, FramesTenToTwentyAllocateNothing)
{
    libZESg_arkRegister();
    Scene scene;
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeFrustCullTraversal> traversal = make<zeFrustCullTraversal>();
    traversal->setVisualContext(context);
    traversal->setUserTimeState(true);
    traversal->getSorter()->setMode(zeSorter::PACKAGE_OPAQUE | zeSorter::SORT_OPAQUE_TEXTURE);
    const Math::zeMatrix44f projection = squareView();
    for (std::int32_t frame = 0; frame <= 20; ++frame)
    {
        traversal->setTimeAsLong(frame * 100'000'000LL);
        if (frame == 10)
            Qel::Test::zeAllocationCount = 0;
        Qel::Test::zeCountAllocations = frame >= 10;
        traversal->pushProjectionMatrix(&projection);
        traversal->apply(scene.root);
        traversal->popProjectionMatrix();
        context->clearRecord();
        traversal->getOutput()->apply(context);
        traversal->reset();
        Qel::Test::zeCountAllocations = false;
    }
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0);
    // Packaged by texture: the order is the sorter's.
    std::vector<std::string> drawn = scene.log.drawnIn(context);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "c", "card", "edgeIn", "far", "late"}));
}

/*
   root ─ 12 cells: transform (box bound) ─ attribute set ─ geometry
   Cell i is at x = 3 (i - f) in frame f, at depth 10, where the square view sees |x| < 10: seven
   cells at most. Cell 3 is blended and has two attributes more than the others; as the row moves,
   its package is the fourth of the frame up to frame 3 and then the third, second and first.
*/
struct MovingRow
{
    static constexpr int kCells = 12;
    static constexpr int kBlendedCell = 3;
    zeDrawLog log;
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    std::vector<zeSmartPointer<zeTransform>> cells;

    MovingRow()
    {
        zeSmartPointer<Attrs::zeMaterialAttr> material = make<Attrs::zeMaterialAttr>();
        zeSmartPointer<Attrs::zeBlendStateAttr> blending = make<Attrs::zeBlendStateAttr>();
        blending->setEnable(true);
        zeSmartPointer<Attrs::zeBlendFunctionAttr> function = make<Attrs::zeBlendFunctionAttr>();
        for (int i = 0; i < kCells; ++i)
        {
            zeSmartPointer<zeAttrSet> set = make<zeAttrSet>();
            set->appendAttr(material);
            if (i == kBlendedCell)
            {
                set->appendAttr(blending);
                set->appendAttr(function);
            }
            set->appendChild(log.geometry("cell" + std::to_string(i)));
            zeSmartPointer<zeTransform> cell = make<zeTransform>();
            cell->setBound(makeBox({}, {}));
            cell->appendChild(set);
            root->appendChild(cell);
            cells.push_back(cell);
        }
    }

    /// Moves every cell to its place in `frame`; allocates nothing.
    void update(int frame)
    {
        for (int i = 0; i < kCells; ++i)
        {
            const float x = 3.0f * static_cast<float>(i - frame);
            Math::zeMatrix44f m;
            m.setTranslation({x, 0, -10});
            cells[static_cast<std::size_t>(i)]->setMatrix(&m);
            static_cast<Math::zeAABox*>(cells[static_cast<std::size_t>(i)]->getBound())->set({x - 0.5f, -0.5f, -10.5f}, {x + 0.5f, 0.5f, -9.5f});
        }
    }
};

TEST(zeCullSteadyStateFrame, MovingCellsWhoseStateChangesPackageAllocateNothing)
{
    libZESg_arkRegister();
    MovingRow row;
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeFrustCullTraversal> traversal = make<zeFrustCullTraversal>();
    traversal->setVisualContext(context);
    traversal->getSorter()->setMode(zeSorter::PACKAGE_OPAQUE | zeSorter::SORT_OPAQUE_TEXTURE |
                                    zeSorter::PACKAGE_TRANSPARENT | zeSorter::SORT_TRANSPARENT_DISTANCE);
    const Math::zeMatrix44f projection = squareView();
    std::vector<std::string> drawn;
    for (int frame = 0; frame <= 9; ++frame)
    {
        row.update(frame);
        if (frame == 4)
            Qel::Test::zeAllocationCount = 0;
        Qel::Test::zeCountAllocations = frame >= 4;
        traversal->pushProjectionMatrix(&projection);
        traversal->apply(row.root);
        traversal->popProjectionMatrix();
        context->clearRecord();
        traversal->getOutput()->apply(context);
        traversal->reset();
        Qel::Test::zeCountAllocations = false;
        if (frame == 6)
            drawn = row.log.drawnIn(context);
    }
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0);
    // Frame 6: cells 3 to 9 in view, the blended one drawn last.
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn.back(), "cell3");
}

} // namespace zeCullSteadyStateFrameTest
