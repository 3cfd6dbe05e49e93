// A culling frame over an unchanged graph of selection, time and light nodes allocates nothing
// once the first frames have grown the pools and lists. This program counts every heap
// allocation, so it runs on its own.

#include "sg/traversal/zeFrustCullTraversal.h"

#include "platform/attrs/zeLightAttr.h"
#include "platform/attrs/zeLightStateAttr.h"
#include "platform/gfx/zeRecordingVisualContext.h"
#include "sg/frame/zeSgLibrary.h"
#include "sg/nodes/zeBillboard.h"
#include "sg/nodes/zeLightSet.h"
#include "sg/nodes/zeLightStateSet.h"
#include "sg/nodes/zeLod.h"
#include "sg/nodes/zeSwitch.h"
#include "sg/nodes/zeTimeSwitch.h"
#include "sg/nodes/zeTimeTransform.h"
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

} // namespace zeCullSteadyStateFrameTest
