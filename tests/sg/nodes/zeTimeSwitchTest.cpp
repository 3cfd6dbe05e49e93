/*
 * Asks a time switch for its child at given times and checks how play mode, start time and end
 * times decide the answer. The first request after creation or a reset fixes the start of the
 * cycle, and later requests are measured from it, so call order matters. Children are kept sorted
 * by end time, and the last end time is the length of the period.
 */
#include <zesg/sg/nodes/zeTimeSwitch.h>

#include "tests/sg/support/zeSgTestNodes.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeTimeSwitchTest {

/// A time switch with children "0", "1", "2" ending at 1, 2 and 3 s.
zeSmartPointer<zeTimeSwitch> makeTimeSwitch(zeTimeSwitch::PLAY_MODE mode)
{
    zeSmartPointer<zeTimeSwitch> timeSwitch = zeTimeSwitch::_instantiateRef();
    for (int i = 0; i < 3; ++i)
        timeSwitch->appendChild(makeNode<zeNode>(std::to_string(i).c_str()), i + 1.0);
    timeSwitch->setPlayMode(mode);
    return timeSwitch;
}

std::string shown(zeTimeSwitch* timeSwitch, double seconds)
{
    // Not a pure query: the first call also sets the start time.
    const zeNode* child = timeSwitch->getNode(seconds);
    return child != nullptr ? child->getName() : "none";
}

// Each case starts the cycle at 0 s.
TEST(zeTimeSwitch, PlayModesRepeatClampOrBounceThePeriod)
{
    // The period is 3 s. REPEAT takes the remainder, so 8.5 becomes 2.5 and shows child 2. BOUNCE
    // runs backwards in every second period: 3.5 becomes 6 - 3.5 = 2.5, and 6.5 runs forwards
    // again at 0.5. An end time still belongs to its child, so 1.0 shows child 0.
    const struct
    {
        zeTimeSwitch::PLAY_MODE mode;
        double seconds;
        const char* child;
    } cases[] = {
        {zeTimeSwitch::REPEAT, 0.5, "0"}, {zeTimeSwitch::REPEAT, 1.0, "0"},  {zeTimeSwitch::REPEAT, 1.5, "1"},
        {zeTimeSwitch::REPEAT, 3.5, "0"}, {zeTimeSwitch::REPEAT, 8.5, "2"},  {zeTimeSwitch::CLAMP, 2.5, "2"},
        {zeTimeSwitch::CLAMP, 10, "2"},   {zeTimeSwitch::CLAMP, 0.5, "0"},   {zeTimeSwitch::BOUNCE, 3.5, "2"},
        {zeTimeSwitch::BOUNCE, 5.5, "0"}, {zeTimeSwitch::BOUNCE, 6.5, "0"},  {zeTimeSwitch::BOUNCE, 1.5, "1"},
    };
    for (const auto& c : cases)
    {
        // A new switch for each case, since a used one would keep its start time.
        zeSmartPointer<zeTimeSwitch> timeSwitch = makeTimeSwitch(c.mode);
        EXPECT_EQ(shown(timeSwitch, 0.0), "0");
        EXPECT_EQ(shown(timeSwitch, c.seconds), c.child) << "mode " << c.mode << " at " << c.seconds << " s";
    }
}

TEST(zeTimeSwitch, TheCycleStartsAtTheFirstSelectionAfterAReset)
{
    zeSmartPointer<zeTimeSwitch> timeSwitch = makeTimeSwitch(zeTimeSwitch::REPEAT);
    EXPECT_EQ(shown(timeSwitch, 100.0), "0");
    EXPECT_EQ(shown(timeSwitch, 101.5), "1");
    EXPECT_EQ(shown(timeSwitch, 99.0), "0") << "before the start counts as the start";
    timeSwitch->resetTime();
    // 200.5 becomes the new start, so 202.6 is 2.1 s into the cycle and falls to child 2.
    EXPECT_EQ(shown(timeSwitch, 200.5), "0");
    EXPECT_EQ(shown(timeSwitch, 202.6), "2");
}

TEST(zeTimeSwitch, ChildrenTakeThePlaceOfTheirEndTime)
{
    zeSmartPointer<zeTimeSwitch> timeSwitch = zeTimeSwitch::_instantiateRef();
    EXPECT_EQ(shown(timeSwitch, 0.0), "none") << "no children";
    EXPECT_EQ(timeSwitch->appendChild(makeNode<zeNode>("late"), 3.0), 1);
    EXPECT_EQ(timeSwitch->appendChild(makeNode<zeNode>("early"), 1.0), 2);
    // With equal end times the newcomer goes after the child already there.
    EXPECT_EQ(timeSwitch->appendChild(makeNode<zeNode>("alsoEarly"), 1.0), 3);
    EXPECT_EQ(timeSwitch->appendChild(nullptr, 2.0), -1);
    EXPECT_EQ(childNames(timeSwitch), (std::vector<std::string>{"early", "alsoEarly", "late"}));
    EXPECT_EQ(timeSwitch->getCount(), 3);
    EXPECT_EQ(timeSwitch->getTime(2), 3.0);
    EXPECT_EQ(timeSwitch->getTimeList()->getCount(), 3) << "a refused child adds no time";
}

TEST(zeTimeSwitch, AZeroPeriodShowsNothing)
{
    zeSmartPointer<zeTimeSwitch> timeSwitch = zeTimeSwitch::_instantiateRef();
    // The only end time is 0, so the period has no length and no child is picked, although there
    // is one.
    timeSwitch->appendChild(makeNode<zeNode>("a"), 0.0);
    EXPECT_EQ(shown(timeSwitch, 5.0), "none");
}

TEST(zeTimeSwitch, ReadBackKeepsTimesStartAndMode)
{
    zeSmartPointer<zeTimeSwitch> timeSwitch = makeTimeSwitch(zeTimeSwitch::BOUNCE);
    // Called only to set the start time to 7 s, a value the file then has to carry.
    shown(timeSwitch, 7.0);
    zeSmartPointer<Core::zeObject> object = saveAndRead(timeSwitch);
    auto* read = zeTimeSwitch::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPlayMode(), zeTimeSwitch::BOUNCE);
    EXPECT_EQ(read->_startTime, 7.0);
    // 10.5 - 7 = 3.5 s, which BOUNCE turns into 2.5. REPEAT would show child 0, and so would a
    // lost start time, so this checks both.
    EXPECT_EQ(shown(read, 10.5), "2");
    // The list has to come back as its own class, not just as a list with the same times.
    EXPECT_NE(zeSpecialDoubleList::dynamicCast(read->getTimeList()), nullptr);
}

} // namespace zeTimeSwitchTest
