// Queries over an unchanged graph allocate nothing once the first query has grown the stacks:
// not per node, not per ray, not per hit. This program counts every heap allocation, so it runs
// on its own.

#include <zesg/sg/traversal/zeIntersectTraversal.h>

#include <zesg/platform/attrs/zeGeometryShapes.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeAttrSet.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/nodes/zeTransform.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeVec3f;

namespace zeIntersectSteadyStateTest {

std::int32_t hits = 0;

ZE_TRAVERSAL_RETURN count(zeTraversal*, zeNode*, zeHit*)
{
    ++hits;
    return ZE_TRAVERSAL_CONTINUE;
}

zeSmartPointer<Math::zeAABox> box(float half)
{
    zeSmartPointer<Math::zeAABox> b = Math::zeAABox::_instantiateRef();
    b->set({-half, -half, -half}, {half, half, half});
    return b;
}

// root (unbounded) → 5 moved attribute sets, each over a cube, the 5 sharing one sub-graph
// (a transform over a cube without bound, given one by the first query).
TEST(zeIntersectSteadyState, QueriesAllocateNothing)
{
    libZESg_arkRegister();
    zeSmartPointer<zeGroup> root = zeGroup::_instantiateRef();
    zeSmartPointer<zeTransform> shared = zeTransform::_instantiateRef();
    shared->appendChild(makeGeometry({Attrs::zeMakeBoxGeometry({1, 1, 1}).get()}));
    for (int i = 0; i < 5; ++i)
    {
        zeSmartPointer<zeTransform> cell = zeTransform::_instantiateRef();
        Math::zeMatrix44f m = translation(2.0f * static_cast<float>(i), 0, 0);
        cell->setMatrix(&m);
        zeSmartPointer<zeAttrSet> state = zeAttrSet::_instantiateRef();
        zeSmartPointer<zeGeometry> cube = makeGeometry({Attrs::zeMakeBoxGeometry({1, 1, 1}).get()});
        cube->setBound(box(0.5f).get());
        state->appendChild(cube);
        state->appendChild(shared);
        cell->appendChild(state);
        root->appendChild(cell);
    }
    zeSmartPointer<zeIntersectTraversal> traversal = zeIntersectTraversal::_instantiateRef();
    traversal->setHitFunction(count);
    traversal->getProbe()->setVolume(box(100).get());
    traversal->setMode(zeIntersectTraversal::RAYS_VOLUME);
    for (int r = 0; r < 3; ++r)
        traversal->getProbe()->appendRay({-5, 0.1f * static_cast<float>(r), 0.2f}, {1, 0, 0}, 100,
                                         Math::zeRay::ISET_BOTH);
    for (const bool withVolume : {true, false, true})
    {
        if (withVolume)
            traversal->setMode(zeIntersectTraversal::VOLUME_VOLUME);
        else
            traversal->clearMode(zeIntersectTraversal::VOLUME_VOLUME);
        traversal->apply(root);
        hits = 0;
        zeAllocationCount = 0;
        zeCountAllocations = true;
        traversal->apply(root);
        zeCountAllocations = false;
        EXPECT_GT(hits, 30) << "with volume " << withVolume;
        EXPECT_EQ(zeAllocationCount, 0) << "with volume " << withVolume;
    }
}

} // namespace zeIntersectSteadyStateTest
