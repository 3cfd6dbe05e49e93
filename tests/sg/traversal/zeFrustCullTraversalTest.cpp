/*
 * Checks the culling traversal piece by piece without drawing a frame: how boxes are classified,
 * which scales are accepted, which handler a node class gets and how long a composite matrix stays
 * current. The box test is static and takes its matrix from the caller, yet its answer also
 * depends on the outer scale last set through a traversal object. That shared scale could make one
 * test disturb the next, so the fixture sets it back to 1 after each. The handler and matrix
 * checks compare addresses, because identity is what the traversal's lookups promise.
 */
#include <zesg/sg/traversal/zeFrustCullTraversal.h>

#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeMetaEnum.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/traversal/zeFrustCullTraversalHandlers.h>
#include "tests/sg/support/zeDrawLog.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;
using Math::zeVec3f;

namespace zeFrustCullTraversalTest {

/// A node class of an application, registered after the traversal tables exist.
class zeTestLateNode : public zeGroup
{
    ZE_OBJECT(zeTestLateNode, zeGroup)
};
ZE_DEFINE_OBJECT(zeTestLateNode)

class zeFrustCullTraversalTest : public ::testing::Test
{
protected:
    // The outer scale is process-wide: every test leaves it as it found it.
    void TearDown() override { ASSERT_TRUE(traversal->setOuterFrustCullScale(1.0f)); }

    // GoogleTest builds a new fixture for each test, so modes and the kept composite matrix start
    // fresh, while the process-wide outer scale would carry over without TearDown.
    zeSmartPointer<zeFrustCullTraversal> traversal = zeFrustCullTraversal::_instantiateRef();
};

using Cull = zeFrustCullTraversal;

// Boxes against the square view (eye at the origin looking down -z; at depth d the view spans
// -d to d), with the default outer scale 1 and with 1.5.
TEST_F(zeFrustCullTraversalTest, BoxesAreClassifiedAgainstTheViewAndTheOuterFrustum)
{
    struct Case
    {
        const char* what;
        zeVec3f min;
        zeVec3f max;
        // At scale 1 the outer frustum coincides with the view, so kBoxInsideOuter is not expected
        // in this column.
        std::int32_t atScale1;
        std::int32_t atScale15;
    };
    // The right-plane cases show the guard band at work. At depth 10.5 the view ends at x = 10.5,
    // so a corner at 11 makes the box crossing; scale 1.5 moves the limit to 15.75, or 14.25 at
    // the nearer depth 9.5, and the box is inside the outer frustum. A corner at 20 exceeds both
    // limits and stays crossing. Touching counts as crossing: x = 10 at depth 10 is exactly on the
    // plane. A box whose min exceeds its max is empty, hence outside, although its corners lie in
    // view.
    const Case cases[] = {
        {"inside", {-1, -1, -11}, {1, 1, -9}, Cull::kBoxInside, Cull::kBoxInside},
        {"behind the eye", {-1, -1, 9}, {1, 1, 11}, Cull::kBoxOutside, Cull::kBoxOutside},
        {"left of the view", {-30, -1, -11}, {-20, 1, -9}, Cull::kBoxOutside, Cull::kBoxOutside},
        {"beyond the far plane", {-1, -1, -120}, {1, 1, -110}, Cull::kBoxOutside, Cull::kBoxOutside},
        {"straddling the right plane", {9, -1, -10.5f}, {11, 1, -9.5f}, Cull::kBoxCrossing, Cull::kBoxInsideOuter},
        {"straddling it beyond the guard band", {9, -1, -10.5f}, {20, 1, -9.5f}, Cull::kBoxCrossing, Cull::kBoxCrossing},
        {"touching the right plane from inside", {0, -1, -10}, {10, 1, -10}, Cull::kBoxCrossing, Cull::kBoxInsideOuter},
        {"through the eye", {-1, -1, -5}, {1, 1, 5}, Cull::kBoxCrossing, Cull::kBoxCrossing},
        {"empty", {1, 1, -9}, {-1, -1, -11}, Cull::kBoxOutside, Cull::kBoxOutside},
    };
    const zeMatrix44f view = squareView();
    for (const Case& c : cases)
        EXPECT_EQ(Cull::testBox(c.min, c.max, view), c.atScale1) << c.what;
    // Set through an object, but read by the static testBox below, which is given no traversal.
    ASSERT_TRUE(traversal->setOuterFrustCullScale(1.5f));
    for (const Case& c : cases)
        EXPECT_EQ(Cull::testBox(c.min, c.max, view), c.atScale15) << c.what << ", outer scale 1.5";
}

// Every corner of [-2, 2]³ has w = -1: the plane tests alone would see all six planes passed by
// some corner and call the box crossing.
TEST_F(zeFrustCullTraversalTest, BoxesWhollyBehindTheEyeAreOutsideWhateverTheirPlaneTests)
{
    zeMatrix44f behind;
    // The constant term of w; nothing else in this matrix contributes to w, so its sign alone puts
    // the whole box behind or in front of the eye.
    behind.m[15] = -1;
    EXPECT_EQ(Cull::testBox({-2, -2, -2}, {2, 2, 2}, behind), Cull::kBoxOutside);
    // With w = 1 the limits are -1 and 1, and a box from -2 to 2 reaches past both, so it is
    // crossing.
    behind.m[15] = 1;
    EXPECT_EQ(Cull::testBox({-2, -2, -2}, {2, 2, 2}, behind), Cull::kBoxCrossing);
}

// The accepted range is 1 <= outer scale < scissor scale, with equality to the scissor scale
// refused from either side. A refused call returns false and leaves both scales and the inverse as
// they were.
TEST_F(zeFrustCullTraversalTest, ScalesKeepTheOuterFrustumWithinTheScissorWindow)
{
    EXPECT_FALSE(traversal->setOuterFrustCullScale(0.5f));
    EXPECT_FALSE(traversal->setOuterFrustCullScale(2.0f)) << "not below the scissor scale 2";
    EXPECT_FALSE(traversal->setOuterScissorWindowScale(1.0f)) << "not above the outer scale 1";
    EXPECT_FLOAT_EQ(traversal->getOuterFrustCullScale(), 1.0f);
    EXPECT_FLOAT_EQ(traversal->getOuterScissorWindowScale(), 2.0f);
    EXPECT_FLOAT_EQ(Cull::getInverseOuterFrustCullScale(), 1.0f);

    // The scissor scale has to grow first: an outer scale of 2 was refused above while the scissor
    // scale was still 2.
    EXPECT_TRUE(traversal->setOuterScissorWindowScale(3.0f));
    EXPECT_TRUE(traversal->setOuterFrustCullScale(2.0f));
    EXPECT_FLOAT_EQ(Cull::getInverseOuterFrustCullScale(), 0.5f);
    EXPECT_FALSE(traversal->setOuterScissorWindowScale(2.0f)) << "not above the outer scale 2";
    EXPECT_FLOAT_EQ(traversal->getOuterScissorWindowScale(), 3.0f);
}

// Two values are involved: the scale each object stores and the shared one that testBox uses.
// After `other` sets 1.5, `traversal` still reports 1, so its getter does not tell which scale is
// in force.
TEST_F(zeFrustCullTraversalTest, TheOuterScaleOfOneTraversalIsEveryTraversals)
{
    zeSmartPointer<zeFrustCullTraversal> other = zeFrustCullTraversal::_instantiateRef();
    const zeVec3f min(9, -1, -10.5f);
    const zeVec3f max(11, 1, -9.5f);
    ASSERT_TRUE(other->setOuterFrustCullScale(1.5f));
    EXPECT_FLOAT_EQ(traversal->getOuterFrustCullScale(), 1.0f) << "the stored scale is the traversal's own";
    EXPECT_EQ(Cull::testBox(min, max, squareView()), Cull::kBoxInsideOuter);
}

TEST_F(zeFrustCullTraversalTest, NewTraversalsCullWithTheirOwnTableAndAClippingStateOff)
{
    EXPECT_EQ(traversal->getMode(Cull::FRUST_CULL), Cull::FRUST_CULL);
    EXPECT_EQ(traversal->getTraversalFunctions(), Cull::_getTraversalFunctions());
    EXPECT_NE(Cull::_getTraversalFunctions(), zeCommonTraversal::_getTraversalFunctions());
    ASSERT_NE(traversal->getClippingStateAttr(), nullptr);
    EXPECT_FALSE(traversal->getClippingStateAttr()->isEnabled());
    EXPECT_EQ(Cull::getFRUST_CULL_TRAVERSAL_FLAGMetaEnum()->getValue(2), 512);
}

// The lookup goes by meta object and yields the same handler for the base class, its subclasses
// and a class defined by this test, while a class outside the node hierarchy yields null.
TEST_F(zeFrustCullTraversalTest, EveryNodeClassIsCulledIncludingClassesRegisteredLater)
{
    for (Core::zeMetaObject* nodeClass : {zeNode::getClassMetaSafe(), zeGroup::getClassMetaSafe(),
                                          zeGeometry::getClassMetaSafe(), zeTestLateNode::getClassMetaSafe()})
        EXPECT_EQ(traversal->getFunction(nodeClass), &zeFrustCullNode) << nodeClass->getName();
    EXPECT_EQ(traversal->getFunction(Core::zeBitMask::getClassMetaSafe()), nullptr) << "not a node class";
}

TEST_F(zeFrustCullTraversalTest, TheCompositeMatrixIsKeptForTheMatrixObjectsItCameFrom)
{
    const zeMatrix44f modelView = translation(0, 0, -5);
    const zeMatrix44f projection = squareView();
    // Equal in value to modelView but at another address, which is enough for the kept product not
    // to count as current.
    const zeMatrix44f sameValue = modelView;
    EXPECT_FALSE(traversal->isCompositeMatrixCurrent(&modelView, &projection));
    traversal->computeCompositeMatrix(&modelView, &projection);
    EXPECT_TRUE(traversal->isCompositeMatrixCurrent(&modelView, &projection));
    EXPECT_FALSE(traversal->isCompositeMatrixCurrent(&sameValue, &projection)) << "identities, not values";
    zeMatrix44f product;
    // The model-view matrix is the left factor and the projection the right; swapping them gives
    // another product.
    EXPECT_EQ(traversal->getCompositeMatrix(), product.multiply(modelView, projection));
    traversal->setVisualContext(nullptr);
    // Forgetting the pair matters because an address can be reused: in a later frame the same
    // pointers may hold other matrices, and a match by address would then return a stale product.
    traversal->reset();
    EXPECT_FALSE(traversal->isCompositeMatrixCurrent(&modelView, &projection)) << "every frame starts afresh";
}

} // namespace zeFrustCullTraversalTest
