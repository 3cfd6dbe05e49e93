/*
 * Feeds squared distances to a level of detail node and checks which child it picks. The node
 * remembers its last band between calls, so the order of the selections within a test is part of
 * what is tested. Ranges go in as plain distances and are stored squared, which spares the
 * selection a square root. The later cases cover mismatched lists, reset, saving and transforms.
 */
#include <zesg/sg/nodes/zeLod.h>

#include <zesg/platform/math/zeMatrix44f.h>
#include "tests/sg/support/zeSgTestNodes.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeLodTest {

/// A level of detail with children "0", "1" ... one per range (distances, not squared).
zeSmartPointer<zeLod> makeLod(const std::vector<float>& ranges, std::int32_t children)
{
    // The two counts are independent, so a caller can ask for more ranges than children or the
    // reverse.
    zeSmartPointer<zeLod> lod = zeLod::_instantiateRef();
    for (std::int32_t i = 0; i < children; ++i)
        lod->appendChild(makeNode<zeNode>(std::to_string(i).c_str()));
    for (float range : ranges)
        lod->appendRange(range);
    return lod;
}

std::string selected(zeLod* lod, float squaredDistance)
{
    // select() also updates the remembered band, so each call here affects the next one.
    const zeNode* child = lod->select(squaredDistance);
    return child != nullptr ? child->getName() : "none";
}

// Ranges 0, 10, 50 (stored 0, 100, 2500).
TEST(zeLod, SelectsTheChildWhoseBandHoldsTheSquaredDistance)
{
    zeSmartPointer<zeLod> lod = makeLod({0, 10, 50}, 3);
    // All steps run on one node: 2600 moves to child 2, then 2499 falls below 50² = 2500 and has
    // to step back to child 1.
    const struct
    {
        float squaredDistance;
        const char* child;
    } steps[] = {{99, "0"}, {100, "1"}, {2600, "2"}, {2499, "1"}, {0, "0"}, {1e30f, "2"}};
    for (const auto& step : steps)
        EXPECT_EQ(selected(lod, step.squaredDistance), step.child) << "at " << step.squaredDistance;
    // The last range has no upper end, so even 1e30 stays with child 2.
    EXPECT_EQ(lod->getLastSelectedLod(), 2);
    EXPECT_FLOAT_EQ(lod->getRange(1), 10.0f);
    EXPECT_FLOAT_EQ(lod->getRangeList()->get(2), 2500.0f);
}

// With hysteresis 5 for each child, child 1 (10 to 50) holds from 5² to 55².
TEST(zeLod, HysteresisWidensTheBandOfTheSelectedChild)
{
    zeSmartPointer<zeLod> lod = makeLod({0, 10, 50}, 3);
    zeSmartPointer<Core::zeFloatList> hysteresis = Core::zeFloatList::_instantiateRef();
    for (int i = 0; i < 3; ++i)
        hysteresis->append(5.0f);
    lod->setHysteresisList(hysteresis);
    // Enters child 1 exactly at 10² = 100; hysteresis only matters once a child is selected.
    EXPECT_EQ(selected(lod, 100), "1");
    // The lower end, (10 - 5)² = 25, is included; 3024 is just under the upper end, 55² = 3025.
    for (float kept : {25.0f, 99.0f, 2600.0f, 3024.0f})
        EXPECT_EQ(selected(lod, kept), "1") << "at " << kept;
    EXPECT_EQ(selected(lod, 3025), "2");
    // Child 2 is now the selected one, so its own limit of 45² = 2025 applies: 2030 stays and 2000
    // drops to child 1.
    EXPECT_EQ(selected(lod, 2030), "2") << "child 2 holds down to (50 - 5)²";
    EXPECT_EQ(selected(lod, 2000), "1");
    EXPECT_EQ(selected(lod, 24), "0");
}

TEST(zeLod, ChildrenAndRangesThatDoNotPairSelectNothing)
{
    zeSmartPointer<zeLod> fewerChildren = makeLod({0, 10, 50}, 2);
    // 2600 lies in the third band, which has no child, and the selection falls back to -1.
    EXPECT_EQ(selected(fewerChildren, 2600), "none");
    EXPECT_EQ(fewerChildren->getLastSelectedLod(), -1);
    // A failed selection does not stick: 200 lies between 100 and 2500 and finds child 1.
    EXPECT_EQ(selected(fewerChildren, 200), "1");

    zeSmartPointer<zeLod> fewerRanges = makeLod({0}, 2);
    EXPECT_EQ(selected(fewerRanges, 1e6f), "0") << "child 1 has no range";

    zeSmartPointer<zeLod> noRanges = makeLod({}, 2);
    // Covers a missing list, as opposed to one with no entries.
    noRanges->setRangeList(nullptr);
    EXPECT_EQ(selected(noRanges, 5), "none");
}

// The first selection after a reset searches upwards from the second range, so a first range
// above 0 still gives child 0 to anything below the second range.
TEST(zeLod, ResetForgetsTheBandAndReadingAFileResets)
{
    zeSmartPointer<zeLod> lod = makeLod({4, 10}, 2);
    EXPECT_EQ(selected(lod, 1), "0");
    EXPECT_EQ(selected(lod, 200), "1");
    lod->reset();
    EXPECT_EQ(lod->getLastSelectedLod(), -1);
    EXPECT_EQ(selected(lod, 1), "0");
    EXPECT_EQ(selected(lod, 200), "1");

    // Child 1 is selected at this point, so a band carried over by the file would show in the
    // checks below.
    zeSmartPointer<Core::zeObject> object = saveAndRead(lod);
    auto* read = zeLod::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getLastSelectedLod(), -1);
    EXPECT_EQ(read->_lastUpper, 0.0f);
    EXPECT_EQ(selected(read, 150), "1");
}

TEST(zeLod, TransformMovesTheCentreWithTheChildren)
{
    zeSmartPointer<zeLod> lod = makeLod({0}, 0);
    lod->setCenter({1, 0, 0});
    // insertRange() squares its argument too: 3 is stored as 9, and the translation leaves it
    // alone.
    lod->insertRange(0, 3);
    lod->transform(translation(0, 2, 0));
    EXPECT_EQ(lod->getCenter(), Math::zeVec3f(1, 2, 0));
    EXPECT_FLOAT_EQ(lod->getRangeList()->get(0), 9.0f);
}

} // namespace zeLodTest
