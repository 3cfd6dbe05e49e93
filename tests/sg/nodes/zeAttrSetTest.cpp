/*
 * Checks how an attribute set edits, resets and saves its list, on both zeAttrSet and
 * zeOverrideAttrSet. Test attributes write their ids to a log owned by the test, which makes the
 * order of resets visible.
 */
#include <zesg/sg/nodes/zeAttrSet.h>

#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/sg/nodes/zeOverrideAttrSet.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeAttrSetTest {

// The attribute keeps a bare pointer to the log, so callers declare the log first and it outlives
// the attributes.
zeSmartPointer<zeTestResetAttr> makeResetAttr(std::vector<std::int32_t>& log, std::int32_t id)
{
    zeSmartPointer<zeTestResetAttr> attribute = zeTestResetAttr::_instantiateRef();
    attribute->log = &log;
    attribute->id = id;
    return attribute;
}

TEST(zeAttrSet, EditsItsListAndRemovesTheFirstOccurrence)
{
    std::vector<std::int32_t> log;
    zeSmartPointer<zeTestResetAttr> a = makeResetAttr(log, 1);
    zeSmartPointer<zeTestResetAttr> b = makeResetAttr(log, 2);
    zeSmartPointer<zeAttrSet> set = zeAttrSet::_instantiateRef();
    EXPECT_EQ(set->appendAttr(a), 0);
    set->appendAttr(b);
    set->appendAttr(a);
    // The list a, b, a becomes b, a: only the first match goes.
    EXPECT_EQ(set->removeAttr(a.get()), kSuccess);
    ASSERT_EQ(set->getAttrCount(), 2);
    EXPECT_EQ(set->getAttr(0), b.get());
    EXPECT_EQ(set->getAttr(1), a.get());
    EXPECT_EQ(set->setAttr(0, a), kSuccess);
    // Slot 0 was b's last place, so there is nothing left to remove.
    EXPECT_EQ(set->removeAttr(b.get()), kFailure);
    EXPECT_EQ(set->setAttrCount(3), kSuccess);
    EXPECT_EQ(set->getAttr(2), nullptr);
    // Removes by index this time: a, a, null becomes a, null, and the empty slot still counts.
    EXPECT_EQ(set->removeAttr(0), kSuccess);
    EXPECT_EQ(set->getAttrCount(), 2);

    zeSmartPointer<Attrs::zeAttrList> replacement = Attrs::zeAttrList::_instantiateRef();
    set->setAttrs(replacement);
    EXPECT_EQ(set->getAttrs(), replacement.get());
    // One reference is the local pointer's, the other the set's.
    EXPECT_EQ(replacement->getRefCount(), 2);
    set->setAttrs(nullptr);
    EXPECT_EQ(set->getAttrCount(), 0);
}

TEST(zeAttrSet, ResetResetsEveryAttributeInOrder)
{
    std::vector<std::int32_t> log;
    zeSmartPointer<zeOverrideAttrSet> set = zeOverrideAttrSet::_instantiateRef();
    set->appendAttr(makeResetAttr(log, 3));
    // Leaves a null slot between the two attributes, which reset must pass over. The ids 3 and 1
    // show that list order decides, not id order.
    set->setAttrCount(2);
    set->appendAttr(makeResetAttr(log, 1));
    set->reset();
    EXPECT_EQ(log, (std::vector<std::int32_t>{3, 1}));
}

TEST(zeAttrSet, ReadBackKeepsAttributesAndTrigger)
{
    zeSmartPointer<zeAttrSet> set = zeOverrideAttrSet::_instantiateRef();
    zeSmartPointer<Attrs::zeColorAttr> color = Attrs::zeColorAttr::_instantiateRef();
    set->appendAttr(color);
    // Added twice so that sharing can be checked after reading.
    set->appendAttr(color);
    set->setTriggerState(true);

    zeSmartPointer<Core::zeObject> object = saveAndRead(set);
    auto* read = zeOverrideAttrSet::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->getTriggerState());
    ASSERT_EQ(read->getAttrCount(), 2);
    EXPECT_NE(Attrs::zeColorAttr::dynamicCast(read->getAttr(0)), nullptr);
    EXPECT_EQ(read->getAttr(0), read->getAttr(1)) << "a shared attribute is read back shared";
}

} // namespace zeAttrSetTest
