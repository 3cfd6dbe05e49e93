// Frames of the rendering traversal through switches, levels of detail, billboards, time switches
// and time transforms. The view is the identity (the eye at the origin looking down -z) unless a
// test says otherwise.

#include <zesg/sg/traversal/zeCommonTraversalSelectionHandlers.h>

#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeBillboard.h>
#include <zesg/sg/nodes/zeLod.h>
#include <zesg/sg/nodes/zeSwitch.h>
#include <zesg/sg/nodes/zeTimeSwitch.h>
#include <zesg/sg/nodes/zeTimeTransform1_5.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/support/zeDrawLog.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeCommonTraversalSelectionHandlersTest {

using Names = std::vector<std::string>;

/// A leaf whose handler returns PRUNE.
class zeTestPruneNode : public zeNode
{
    ZE_OBJECT(zeTestPruneNode, zeNode)
};
ZE_DEFINE_OBJECT(zeTestPruneNode)

template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

zeSmartPointer<zeTransform> makeTransform(const zeMatrix44f& m)
{
    zeSmartPointer<zeTransform> transform = make<zeTransform>();
    transform->setMatrix(&m);
    return transform;
}

/// A time switch that started its cycle at 0 s, one child per end time.
zeSmartPointer<zeTimeSwitch> makeTimeSwitch(zeDrawLog& log, const std::vector<std::pair<std::string, double>>& children)
{
    // With the start fixed at 0, the traversal's time in seconds can be compared with the end
    // times directly, and the choice of child does not depend on when the node was made.
    zeSmartPointer<zeTimeSwitch> timeSwitch = make<zeTimeSwitch>();
    for (const auto& [name, endTime] : children)
        timeSwitch->appendChild(log.geometry(name), endTime);
    timeSwitch->_startTime = 0.0;
    return timeSwitch;
}

class zeSelectionFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // User time is switched on and set to 0, so frames do not depend on the clock. A test that
        // needs another moment sets it in nanoseconds before it draws.
        traversal->setVisualContext(context);
        traversal->setUserTimeState(true);
        traversal->setTimeAsLong(0);
        // A private table, so that the test's pruning node does not change the class table.
        zeSmartPointer<zeTraversalFunctionList> table;
        table.adopt(static_cast<zeTraversalFunctionList*>(
            zeCommonTraversal::_getTraversalFunctions()->createCopy(Core::kZECopyShallow)));
        traversal->setTraversalFunctions(table);
        traversal->setFunction(zeTestPruneNode::getClassMetaSafe(),
                               [](zeTraversal*, Core::zeObject*) { return ZE_TRAVERSAL_PRUNE; });
    }

    Names draw(zeNode* root) { return log.draw(traversal, root, squareView(), context); }
    /// The first attribute of class `attrClass` the last frame applied, or null.
    const Gfx::zeVisualAttribute* firstRecorded(const Core::zeMetaObject* attrClass) const
    {
        // Only the exact class matches, not a derived one, which is what allows a caller to cast
        // the result statically to that class.
        for (std::int32_t i = 0; i < context->getRecordCount(); ++i)
            if (context->getRecordedAttribute(i)->isOfExactType(attrClass))
                return context->getRecordedAttribute(i);
        return nullptr;
    }

    zeDrawLog log;
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = make<Gfx::zeRecordingVisualContext>();
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
};

TEST(zeSelectionHandlerRows, EachNodeKindHasItsHandler)
{
    zeSmartPointer<zeCommonTraversal> traversal = make<zeCommonTraversal>();
    EXPECT_EQ(traversal->getFunction(zeSwitch::getClassMetaSafe()), &zeCommonTraverseSwitch);
    EXPECT_EQ(traversal->getFunction(zeLod::getClassMetaSafe()), &zeCommonTraverseLod);
    EXPECT_EQ(traversal->getFunction(zeBillboard::getClassMetaSafe()), &zeCommonTraverseBillboard);
    EXPECT_EQ(traversal->getFunction(zeTimeSwitch::getClassMetaSafe()), &zeCommonTraverseTimeSwitch);
    EXPECT_EQ(traversal->getFunction(zeTimeTransform1_5::getClassMetaSafe()), &zeCommonTraverseTimeTransform);
}

TEST_F(zeSelectionFrameTest, ASwitchDrawsTheChildrenOfItsSetBitsAcrossMaskWords)
{
    zeSmartPointer<zeSwitch> switchNode = make<zeSwitch>();
    // Forty children need more than one 32-bit mask word. Child 33 is then bit 1 of the second
    // word, so a handler that read only the first word would miss it.
    for (std::int32_t i = 0; i < 40; ++i)
        switchNode->appendChild(log.geometry("child" + std::to_string(i)));
    switchNode->activateChild(0);
    switchNode->activateChild(33);
    EXPECT_EQ(draw(switchNode), (Names{"child0", "child33"}));
    // A null mask selects no child, so the same switch now draws nothing.
    switchNode->setChildMask(nullptr);
    EXPECT_EQ(draw(switchNode), Names{});
}

/*
   root ─┬─ switch (all on) ─┬─ first
         │                   ├─ prune
         │                   └─ skipped
         └─ after
*/
TEST_F(zeSelectionFrameTest, APruningChildEndsTheSwitchButNotItsParent)
{
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    zeSmartPointer<zeSwitch> switchNode = make<zeSwitch>();
    switchNode->appendChild(log.geometry("first"));
    switchNode->appendChild(make<zeTestPruneNode>());
    switchNode->appendChild(log.geometry("skipped"));
    // All three children are switched on, so only the PRUNE can keep "skipped" from being drawn.
    // The switch ends its own loop on it but does not hand it to root, which goes on to "after".
    switchNode->activateAllChildren();
    root->appendChild(switchNode);
    root->appendChild(log.geometry("after"));
    EXPECT_EQ(draw(root), (Names{"first", "after"}));
}

/*
   transform (move to (6, 0, -8): 10 from the eye) ─ lod (centre at its origin) ─┬─ near (from 0)
                                                                                 └─ far (from 10)
*/
TEST_F(zeSelectionFrameTest, ALevelOfDetailMeasuresItsCentreInEyeSpace)
{
    // The distance is the square root of 36 + 64, exactly 10, so this frame tests the border
    // between the two bands.
    zeSmartPointer<zeTransform> transform = makeTransform(translation(6, 0, -8));
    zeSmartPointer<zeLod> lod = make<zeLod>();
    lod->appendChild(log.geometry("near"));
    lod->appendChild(log.geometry("far"));
    // Each range is the distance at which the child of the same index begins: "near" covers 0 up
    // to but not including 10, and "far" covers 10 and beyond.
    lod->appendRange(0);
    lod->appendRange(10);
    transform->appendChild(lod);
    EXPECT_EQ(draw(transform), Names{"far"}) << "squared distance 100 begins the far band";
    // In eye space the centre is now (6, 0, 0.5). Its squared distance is 36.25, below 100, so
    // "near" is chosen.
    lod->setCenter({0, 0, 8.5f});
    lod->reset();
    EXPECT_EQ(draw(transform), Names{"near"});
    // The first band now begins at 1 instead of 0, which leaves a gap around the eye. With the
    // centre back at the node's origin the distance is 10 again, so "far" is still drawn.
    lod->getRangeList()->get(0) = 1;
    lod->setCenter({});
    EXPECT_EQ(draw(transform), Names{"far"});
    // This centre cancels the transform's move and lands on the eye. Distance 0 lies below the
    // first range of 1, so no child is selected.
    lod->setCenter({-6, 0, 8});
    EXPECT_EQ(draw(transform), Names{}) << "at the eye, before the first range, nothing is drawn";
}

// The eye at (10, 0, 0) looking at the origin; the billboard at the origin, under a rotation that
// it replaces by its own.
TEST_F(zeSelectionFrameTest, ABillboardTurnsItsChildrenTowardsTheEye)
{
    zeMatrix44f view;
    ASSERT_TRUE(view.makeLookAt({10, 0, 0}, {0, 0, 0}, {0, 1, 0}));
    traversal->setViewMatrix(&view);
    zeMatrix44f turned;
    // The parent turns by 1 radian about z. Had the billboard kept any of that turn, the matrix
    // compared below would show it.
    zeSmartPointer<zeTransform> parent = makeTransform(turned.makeRotationRadians(1.0f, {0, 0, 1}));
    zeSmartPointer<zeBillboard> billboard = make<zeBillboard>();
    parent->appendChild(billboard);
    billboard->appendChild(log.geometry("card"));
    EXPECT_EQ(draw(parent), Names{"card"});

    // The handler leaves the matrix it computed in the billboard's cached attribute, which is
    // dereferenced below.
    ASSERT_NE(billboard->getCachedAttr(), nullptr);
    zeMatrix44f world;
    // The cached matrix is a model-view matrix. Multiplying it by the inverse view on the right
    // takes the view out and leaves the billboard's world matrix.
    world.multiply(billboard->getCachedAttr()->getMatrix(), *traversal->getInverseViewMatrix());
    // The rows are where the local axes end up: x goes to -z, y stays up, and z goes to +x,
    // towards the eye at (10, 0, 0).
    const zeMatrix44f facing({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(world.m[i], facing.m[i], 1e-6f) << "element " << i;
    // The record is searched from its start, so the parent's matrix would be found instead if it
    // had been applied ahead of the billboard's.
    EXPECT_EQ(firstRecorded(Attrs::zeModelViewMatrixAttr::getClassMeta()), billboard->getCachedAttr())
        << "the card is drawn with it";
}

TEST_F(zeSelectionFrameTest, ATimeSwitchSelectsByTheTraversalsTimeInSeconds)
{
    zeSmartPointer<zeTimeSwitch> timeSwitch = makeTimeSwitch(log, {{"untilThree", 3.0}, {"untilFour", 4.0}});
    // Exactly 3 s still belongs to the child that ends at 3, and one nanosecond more selects the
    // next. The time has to be compared in double precision, since a float cannot tell 3.000000001
    // from 3.
    traversal->setTimeAsLong(3'000'000'000);
    EXPECT_EQ(draw(timeSwitch), Names{"untilThree"});
    traversal->setTimeAsLong(3'000'000'001);
    EXPECT_EQ(draw(timeSwitch), Names{"untilFour"});
}

/*
   root ─┬─ timeSwitch ─ prune
         └─ after
*/
TEST_F(zeSelectionFrameTest, ATimeSwitchPassesItsChildsResultOn)
{
    // A time switch visits one selected child and returns that child's result as its own. The
    // PRUNE therefore reaches root and ends its loop before "after", unlike with a plain switch,
    // which keeps a child's PRUNE to itself.
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    zeSmartPointer<zeTimeSwitch> timeSwitch = make<zeTimeSwitch>();
    timeSwitch->appendChild(make<zeTestPruneNode>(), 1.0);
    root->appendChild(timeSwitch);
    root->appendChild(log.geometry("after"));
    EXPECT_EQ(draw(root), Names{}) << "the switch's PRUNE ends its parent's visit";
}

/*
   root ─┬─ doubling (time × 2) ─ below: first until 1.5 s, second until 3 s
         └─ beside: first until 1.5 s, second until 3 s
*/
TEST_F(zeSelectionFrameTest, ATimeTransformGivesItsSubGraphTheTransformedTime)
{
    zeSmartPointer<zeGroup> root = make<zeGroup>();
    zeSmartPointer<zeTimeTransform> doubling = make<zeTimeTransform>();
    // The frame's time is 1 s. Below the transform it counts as about 2 s, past 1.5, so the second
    // child is drawn; beside it the time is still 1 s and the first child is drawn.
    doubling->setScale(2.0f);
    doubling->appendChild(makeTimeSwitch(log, {{"belowFirst", 1.5}, {"belowSecond", 3.0}}));
    root->appendChild(doubling);
    root->appendChild(makeTimeSwitch(log, {{"besideFirst", 1.5}, {"besideSecond", 3.0}}));
    traversal->setTimeAsLong(1'000'000'000);

    EXPECT_EQ(draw(root), (Names{"belowSecond", "besideFirst"}));
    const auto* pushed = static_cast<const Attrs::zeTimeAttr*>(firstRecorded(Attrs::zeTimeAttr::getClassMeta()));
    ASSERT_NE(pushed, nullptr);
    // The expected value is 365,568 ns short of a full 2 s and is compared exactly. It still lies
    // between 1.5 s and 3 s, so the small difference does not change the child selected below.
    EXPECT_EQ(pushed->getTime(), 1'999'634'432) << "the time attribute below carries the transformed time";
    // The handler must pop the time it pushed; a leftover entry would also have given the sibling
    // time switch the doubled time.
    EXPECT_EQ(traversal->getTimeStack()->getCount(), 0);
}

} // namespace zeCommonTraversalSelectionHandlersTest
