/*
 * Checks the lists of scratch volumes, which hold one volume per volume class at the index of its
 * class. A caller picks the scratch volume by the class index of a bound, empties it, extends it
 * by the bound and transforms it, so the bound keeps its value and no memory is taken. Allocation
 * is measured by comparing the summed pool counters before and after.
 */
#include <zesg/platform/math/zeVolume.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/math/zeAABox.h>
#include <zesg/platform/math/zeSphere.h>
#include "tests/math/zeMathTestSupport.h"

#include <gtest/gtest.h>

namespace Qel::Math {
namespace {

// Sums the running totals of the memory pools; the tests use the figure as a difference between
// two calls.
std::int64_t allocationCount()
{
    std::int64_t count = 0;
    for (std::int32_t id = 0; id < Core::kZEMemoryPoolCount; ++id)
        count += Core::zeGetMemoryPool(id)->getTotalAllocationCount();
    return count;
}

TEST(zeVolume, RegisteredVolumesSitAtTheirClassIndex)
{
    zeSmartPointer<zeVolumeList> volumes = zeVolume::getRegisteredVolumesCopy(nullptr);
    const std::int32_t boxIndex = zeAABox::getClassMeta()->getClassIndex();
    const std::int32_t sphereIndex = zeSphere::getClassMeta()->getClassIndex();
    // Ends the test before the list is indexed if it is too short for either class.
    ASSERT_GT(volumes->getCount(), std::max(boxIndex, sphereIndex));
    for (std::int32_t i = 0; i < volumes->getCount(); ++i)
    {
        zeVolume* volume = volumes->get(i);
        if (i == boxIndex || i == sphereIndex)
        {
            ASSERT_NE(volume, nullptr);
            EXPECT_EQ(volume->getMeta()->getClassIndex(), i);
            EXPECT_TRUE(volume->isEmpty());
        }
        else
        {
            EXPECT_EQ(volume, nullptr) << "entry " << i << " is no volume class";
        }
    }
    EXPECT_NE(zeVolume::getRegisteredVolumesCopy(nullptr)->get(boxIndex), volumes->get(boxIndex))
        << "every call makes new volumes";
}

TEST(zeVolume, ScratchCopiesAreExactAndAllocateNothing)
{
    zeSmartPointer<zeVolumeList> scratch = zeVolume::getRegisteredVolumesCopy(nullptr);
    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    box->set({-1, 2, -3}, {4, 5, 6});
    zeSmartPointer<zeSphere> sphere = zeSphere::_instantiateRef();
    sphere->set({1, 1, 1}, 0.5f);
    const zeMatrix44f world = test::product(test::rotation(0.4f, {1, 0, 1}), test::translation({0, 10, 0}));

    // The objects are created above this point, since their allocations would otherwise be
    // counted.
    const std::int64_t before = allocationCount();
    for (zeVolume* bound : {static_cast<zeVolume*>(box.get()), static_cast<zeVolume*>(sphere.get())})
    {
        zeVolume* copy = scratch->get(bound->getMeta()->getClassIndex());
        // extendBy grows what is already there, so without empty the copy could also cover earlier
        // content.
        copy->empty();
        copy->extendBy(*bound);
        EXPECT_TRUE(copy->isAlikeShallow(bound));
        copy->transform(world);
        EXPECT_FALSE(copy->isAlikeShallow(bound)) << "the bound itself stays as it was";
    }
    EXPECT_EQ(allocationCount(), before);
}

TEST(zeVolume, ABoxAroundAnyBound)
{
    // What culling does with a bound that is not a box.
    zeSmartPointer<zeSphere> sphere = zeSphere::_instantiateRef();
    sphere->set({1, 2, 3}, 2);
    zeSmartPointer<zeAABox> box = zeAABox::_instantiateRef();
    // Leaves something to clear: if empty kept this point, the maximum below would be (100, 100,
    // 100) instead of (3, 4, 5).
    box->extendBy(zeVec3f(100, 100, 100));
    box->empty();
    box->extendBy(*sphere);
    // The centre (1, 2, 3) less the radius 2 on each axis, and plus it for the maximum.
    EXPECT_EQ(box->getMin(), zeVec3f(-1, 0, 1));
    EXPECT_EQ(box->getMax(), zeVec3f(3, 4, 5));
}

} // namespace
} // namespace Qel::Math
