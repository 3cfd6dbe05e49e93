/*
 * Checks that a switch node keeps its child mask in step with its child list. Bits belong to
 * positions, so an insertion shifts the children but not the bits, while a removal or an append
 * changes the mask's length as well. The active children are read back by name, which shows at
 * once which child a bit now applies to.
 */
#include <zesg/sg/nodes/zeSwitch.h>

#include "tests/sg/support/zeSgTestNodes.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeSwitchTest {

/// The names of the active children of `switchNode`, in order.
std::vector<std::string> activeNames(const zeSwitch* switchNode)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < switchNode->getChildCount(); ++i)
        if (switchNode->isChildActive(i))
            names.emplace_back(switchNode->getChild(i)->getName());
    return names;
}

// a and b with only bit 0 set; c inserted at 0 takes bit 0 from a.
TEST(zeSwitch, BitsKeepTheirPlacesWhenChildrenMove)
{
    zeSmartPointer<zeSwitch> switchNode = zeSwitch::_instantiateRef();
    zeSmartPointer<zeNode> a = makeNode<zeNode>("a");
    switchNode->appendChild(a);
    // The return value is the number of children after the append.
    EXPECT_EQ(switchNode->appendChild(makeNode<zeNode>("b")), 2);
    switchNode->activateChild(0);
    EXPECT_TRUE(switchNode->insertChild(0, makeNode<zeNode>("c")));
    EXPECT_EQ(activeNames(switchNode), std::vector<std::string>{"c"});
    EXPECT_EQ(switchNode->getChildMask()->getBitCount(), 3) << "new children start inactive";

    // The order is now c, a, b, so index 2 is b.
    switchNode->activateChild(2);
    EXPECT_EQ(switchNode->removeChild(2)->getName(), std::string("b"));
    EXPECT_EQ(switchNode->getChildMask()->getBitCount(), 2);
    // d lands at b's old index 2; a bit left set there would make it active at once.
    switchNode->appendChild(makeNode<zeNode>("d"));
    EXPECT_EQ(activeNames(switchNode), std::vector<std::string>{"c"}) << "d does not inherit b's bit";
    // Removing by pointer returns the index the child had: a was at 1 in c, a, d.
    EXPECT_EQ(switchNode->removeChild(a.get()), 1);
    // A refused null child must not lengthen the mask, so it stays at 2 for c and d.
    EXPECT_EQ(switchNode->appendChild(nullptr), -1);
    EXPECT_EQ(switchNode->getChildMask()->getBitCount(), 2);
}

TEST(zeSwitch, AllChildrenSwitchOnAndOffTogether)
{
    zeSmartPointer<zeSwitch> switchNode = zeSwitch::_instantiateRef();
    for (const char* name : {"a", "b", "c"})
        switchNode->appendChild(makeNode<zeNode>(name));
    switchNode->activateAllChildren();
    EXPECT_EQ(activeNames(switchNode), (std::vector<std::string>{"a", "b", "c"}));
    // Switching off the middle child shows that its neighbours' bits are untouched.
    switchNode->deactivateChild(1);
    EXPECT_EQ(activeNames(switchNode), (std::vector<std::string>{"a", "c"}));
    switchNode->deactivateAllChildren();
    EXPECT_EQ(activeNames(switchNode), std::vector<std::string>{});
    EXPECT_TRUE(switchNode->isChildrenOrdered());
}

TEST(zeSwitch, ReadBackKeepsTheMask)
{
    zeSmartPointer<zeSwitch> switchNode = zeSwitch::_instantiateRef();
    for (const char* name : {"a", "b", "c"})
        switchNode->appendChild(makeNode<zeNode>(name));
    // Only the middle bit is set, so a mask that came back empty, full or shifted would give
    // different names.
    switchNode->activateChild(1);
    zeSmartPointer<Core::zeObject> object = saveAndRead(switchNode);
    const auto* read = zeSwitch::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(activeNames(read), std::vector<std::string>{"b"});
}

} // namespace zeSwitchTest
