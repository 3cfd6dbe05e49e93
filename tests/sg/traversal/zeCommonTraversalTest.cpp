/*
 * Checks the state that the rendering traversal keeps, without drawing a frame: the handler found
 * for a node class, the starting values, the managers tied to a context, the time, the matrices,
 * and the stacks of segment overrides and palettes. Every test makes its own traversal, so no
 * values carry over from one to the next. The stack tests push, read the top, pop, and check that
 * the earlier entry is current again. Binding a visual context, even a null one, is what creates
 * the default and capability managers, and the tests that call reset() bind one first.
 */
#include <zesg/sg/traversal/zeCommonTraversal.h>

#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>
#include <zesg/platform/attrs/zeVisualContextAttrDefaultManager.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeTimer.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/platform/gfx/zeVisualContextCapabilityManager.h>
#include <zesg/sg/character/zeBlendMatrixSelect.h>
#include <zesg/sg/character/zeJoint.h>
#include <zesg/sg/character/zeModelViewMatrixBoneSelect.h>
#include <zesg/sg/character/zeSegment.h>
#include <zesg/sg/nodes/zeOverrideAttrSet.h>
#include <zesg/sg/nodes/zeModelViewTransformRecorder.h>
#include <zesg/sg/nodes/zeTextureTransformRecorder.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/nodes/zeTransformRecorder.h>
#include <zesg/sg/traversal/zeCommonTraversalCharacterHandlers.h>
#include <zesg/sg/traversal/zeCommonTraversalHandlers.h>
#include "tests/sg/support/zeSgTestNodes.h"
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;

namespace zeCommonTraversalTest {

/// A geometry class of an application: it has no row of its own.
class zeTestSubGeometry : public zeGeometry
{
    ZE_OBJECT(zeTestSubGeometry, zeGeometry)
};
ZE_DEFINE_OBJECT(zeTestSubGeometry)

zeSmartPointer<zeCommonTraversal> makeTraversal()
{
    return zeCommonTraversal::_instantiateRef();
}

// A class without a row of its own gets the handler of its closest ancestor that has one.
// zeTestSubGeometry, for example, resolves to the handler of zeGeometry, so an application can
// derive node classes without registering them.
TEST(zeCommonTraversalRules, NodeClassesTakeTheRowOfTheirNearestListedClass)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    struct Case
    {
        Core::zeMetaObject* nodeClass;
        zeTraversalFunction handler;
    };
    // The order of the cases does not matter, as each one is looked up on its own. A new node
    // class with its own handler should get a line here, or a fall back to an ancestor's handler
    // would go unnoticed.
    const Case cases[] = {
        {zeNode::getClassMetaSafe(), &zeTraverseNode},
        {zeGroup::getClassMetaSafe(), &zeTraverseGroup},
        {zeTestTransform::getClassMetaSafe(), &zeTraverseGroup},
        {zeAttrSet::getClassMetaSafe(), &zeCommonTraverseAttributeSet},
        {zeOverrideAttrSet::getClassMetaSafe(), &zeCommonTraverseOverrideAttributeSet},
        {zeGeometry::getClassMetaSafe(), &zeCommonTraverseGeometry},
        {zeTestSubGeometry::getClassMetaSafe(), &zeCommonTraverseGeometry},
        {zeTransform::getClassMetaSafe(), &zeCommonTraverseTransform},
        {zeTransformRecorder::getClassMetaSafe(), &zeCommonTraverseTransformRecorder},
        {zeStoreTransform::getClassMetaSafe(), &zeCommonTraverseTransformRecorder},
        {zeModelViewTransformRecorder::getClassMetaSafe(), &zeCommonTraverseTransformRecorder},
        {zeTextureTransformRecorder::getClassMetaSafe(), &zeCommonTraverseTransformRecorder},
        {zeJoint::getClassMetaSafe(), &zeCommonTraverseJoint},
        {zeBlendMatrixSelect::getClassMetaSafe(), &zeCommonTraverseBlendMatrixSelect},
        {zeModelViewMatrixBoneSelect::getClassMetaSafe(), &zeCommonTraverseModelViewMatrixBoneSelect},
        {zeSegment::getClassMetaSafe(), &zeCommonTraverseSegment},
    };
    for (const Case& c : cases)
        EXPECT_EQ(traversal->getFunction(c.nodeClass), c.handler) << c.nodeClass->getName();
    // A new traversal points at the class's table rather than a copy, so setFunction() on it could
    // change the handlers of others. The class in turn has a table separate from that of
    // zeTraversal, which keeps the rendering handlers out of the base class.
    EXPECT_EQ(traversal->getTraversalFunctions(), zeCommonTraversal::_getTraversalFunctions());
    EXPECT_NE(zeCommonTraversal::_getTraversalFunctions(), zeTraversal::_getTraversalFunctions());
}

TEST(zeCommonTraversal, NewTraversalsOptimiseNoMatricesAndNormaliseNormals)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    EXPECT_FALSE(traversal->getMatrixOptAttr()->isEnabled());
    EXPECT_TRUE(traversal->getNormalizeNormalsEnable()->isEnabled());
    // Both matrices are compared by value: they start as the identity, so the traversal has usable
    // matrices before a camera is set.
    EXPECT_EQ(*traversal->getViewMatrix(), zeMatrix44f::kIdentity);
    EXPECT_EQ(*traversal->getProjectionMatrix(), zeMatrix44f::kIdentity);
    EXPECT_NE(traversal->getSorter(), nullptr);
}

TEST(zeCommonTraversal, BindingMakesManagersForTheContextOnlyWhereMissing)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    // The traversal has no managers yet, so this first binding creates both, each tied to this
    // context.
    traversal->setVisualContext(context);
    auto* defaults = Attrs::zeVisualContextAttrDefaultManager::dynamicCast(traversal->_defaultManager.get());
    auto* capabilities = Gfx::zeVisualContextCapabilityManager::dynamicCast(traversal->_capabilityManager.get());
    // Both casts are checked together, as a missing manager or one of another class gives null and
    // the lines below dereference both.
    ASSERT_TRUE(defaults != nullptr && capabilities != nullptr);
    EXPECT_EQ(defaults->getVisualContext(), context.get());
    EXPECT_EQ(capabilities->getVisualContext(), context.get());
    EXPECT_GT(traversal->getAttrStackManager()->getNumAttrStacks(), 0);

    // Rebinding with both managers present changes the context only.
    zeSmartPointer<Gfx::zeRecordingVisualContext> other = Gfx::zeRecordingVisualContext::_instantiateRef();
    traversal->setVisualContext(other);
    EXPECT_EQ(traversal->getVisualContext(), other.get());
    EXPECT_EQ(traversal->_defaultManager.get(), defaults);
    // The managers that were kept still refer to the context they were made for, so after a rebind
    // the traversal and its managers can name different contexts. Replace the managers as well if
    // they must follow.
    EXPECT_EQ(defaults->getVisualContext(), context.get());

    // Binding null does replace the managers that are present: the context-based ones give way to
    // the generic classes, and the attribute stacks are still there afterwards.
    traversal->setVisualContext(nullptr);
    EXPECT_EQ(traversal->getVisualContext(), nullptr);
    EXPECT_TRUE(traversal->_defaultManager->isOfExactType(Attrs::zeGenericAttrDefaultManager::getClassMeta()));
    EXPECT_TRUE(traversal->_capabilityManager->isOfExactType(Gfx::zeGenericCapabilityManager::getClassMeta()));
    EXPECT_GT(traversal->getAttrStackManager()->getNumAttrStacks(), 0);
}

TEST(zeCommonTraversal, TheClockIsSampledOncePerFrame)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    // The first request samples the clock, and later requests in the same frame return that
    // sample.
    const std::int64_t first = traversal->getTimeAsLong();
    // Wait until the global clock has moved on. Without this, an equal second reading could simply
    // mean that the clock had not ticked yet, and the check would prove nothing.
    while (Core::zeTimer::getGlobalTimeAsLong() == first)
    {
    }
    EXPECT_EQ(traversal->getTimeAsLong(), first);
    traversal->setVisualContext(nullptr);
    // reset() ends the frame and drops the sample, so the next request reads the clock afresh and
    // gets a later time.
    traversal->reset();
    EXPECT_GT(traversal->getTimeAsLong(), first);
}

TEST(zeCommonTraversal, TheTimeStackWinsOverUserAndClockTime)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    traversal->setUserTimeState(true);
    traversal->setTimeAsLong(500);
    EXPECT_EQ(traversal->getTimeAsLong(), 500);
    // While the time stack has an entry, its top is returned ahead of the user time, which stays
    // 500 underneath.
    traversal->pushTime(7);
    EXPECT_EQ(traversal->getTimeAsLong(), 7);
    // With an entry on the stack, setting the time writes to that entry. The user time is changed
    // only while the stack is empty, as with the 600 below.
    traversal->setTimeAsLong(9);
    EXPECT_EQ(traversal->getTimeAsLong(), 9) << "replaces the top";
    traversal->popTime();
    EXPECT_EQ(traversal->getTimeAsLong(), 500) << "the user time was left alone";
    // The 500 was already returned in this frame, so this also checks that setting a user time
    // discards the sample held for the frame.
    traversal->setTimeAsLong(600);
    EXPECT_EQ(traversal->getTimeAsLong(), 600) << "a new user time is sampled again";
}

TEST(zeCommonTraversal, PerspectiveDerivesTheFieldOfViewItIsNotGiven)
{
    struct Case
    {
        float fovX;
        float fovY;
        float aspect;
        float xScale;
        float yScale;
    };
    // xScale and yScale are 1 / tan(half field of view) across and up.
    const Case cases[] = {
        {-1, 60, 2, 1.0f / (2 * std::tan(0.5235988f)), 1.0f / std::tan(0.5235988f)},
        {90, 10, 1, 1, 1},
        {90, 10, 2, 1, 2},
    };
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    for (const Case& c : cases)
    {
        traversal->setPerspective(c.fovX, c.fovY, c.aspect, 1, 100);
        const zeMatrix44f* projection = traversal->getProjectionMatrix();
        // Elements 0 and 5 are the first two on the diagonal, the scales across and up.
        EXPECT_NEAR(projection->m[0], c.xScale, 1e-5f) << c.fovX << " " << c.fovY;
        EXPECT_NEAR(projection->m[5], c.yScale, 1e-5f) << c.fovX << " " << c.fovY;
    }
}

TEST(zeCommonTraversal, ViewMatrixKeepsItsInverse)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    const zeMatrix44f view = translation(1, 2, 3);
    traversal->setViewMatrix(&view);
    EXPECT_EQ(*traversal->getInverseViewMatrix(), translation(-1, -2, -3));
    zeMatrix44f singular;
    // A zero scale along x flattens space, so this matrix has no inverse. The stored inverse then
    // becomes the identity and does not keep the (-1, -2, -3) of the previous view.
    singular.makeScale({0, 1, 1});
    traversal->setViewMatrix(&singular);
    EXPECT_EQ(*traversal->getInverseViewMatrix(), zeMatrix44f::kIdentity);
}

TEST(zeCommonTraversal, SegmentOverridesStackByNameWhateverTheCase)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    zeSmartPointer<zeNode> head = zeNode::_instantiateRef();
    zeSmartPointer<zeNode> helmet = zeNode::_instantiateRef();
    zeSmartPointer<zeNode> arm = zeNode::_instantiateRef();
    // "Head" and "HEAD" share one stack, with the push for "arm" between them to show that each
    // name is stacked separately.
    traversal->pushSegmentOverride("Head", head);
    traversal->pushSegmentOverride("arm", arm);
    traversal->pushSegmentOverride("HEAD", helmet);
    traversal->pushSegmentOverride("Body", nullptr);
    // Pushes under an empty or null name are ignored, so the queries for those names below find
    // nothing.
    traversal->pushSegmentOverride("", arm);
    traversal->pushSegmentOverride(nullptr, arm);

    EXPECT_EQ(traversal->getSegmentOverride("head"), helmet.get());
    EXPECT_EQ(traversal->getSegmentOverrideCount("hEaD"), 2);
    EXPECT_EQ(traversal->getSegmentOverride("ARM"), arm.get());
    EXPECT_EQ(traversal->getSegmentOverrideCount("body"), 1) << "a null override counts";
    // A null result can mean a null override or none at all. Only the count tells them apart: it
    // is 1 for "body" and 0 for "leg".
    EXPECT_EQ(traversal->getSegmentOverride("body"), nullptr);
    for (const char* none : {"", "leg"})
    {
        EXPECT_EQ(traversal->getSegmentOverride(none), nullptr);
        EXPECT_EQ(traversal->getSegmentOverrideCount(none), 0);
        EXPECT_EQ(traversal->popSegmentOverride(none), nullptr);
    }
    EXPECT_EQ(traversal->getSegmentOverrideCount(nullptr), 0);

    // Overrides come off in reverse order of pushing, under any spelling of the name. Popping once
    // more than was pushed returns null and leaves the stack for "arm" untouched.
    EXPECT_EQ(traversal->popSegmentOverride("head"), helmet.get());
    EXPECT_EQ(traversal->getSegmentOverride("head"), head.get());
    EXPECT_EQ(traversal->popSegmentOverride("Head"), head.get());
    EXPECT_EQ(traversal->getSegmentOverrideCount("head"), 0);
    EXPECT_EQ(traversal->popSegmentOverride("head"), nullptr);
    EXPECT_EQ(traversal->getSegmentOverride("arm"), arm.get());
}

TEST(zeCommonTraversal, PalettesStackAndResetEmptiesThem)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    traversal->setVisualContext(nullptr);
    zeMatrix44f bones[2];
    zeMatrix44f blend[3];
    // With no palette pushed the pointers are null and the blend length is -1, so an absent
    // palette differs from one of length 0.
    EXPECT_EQ(traversal->getCurrentBoneMatrixPalette(), nullptr);
    EXPECT_EQ(traversal->getCurrentBlendMatrixPaletteLength(), -1);
    traversal->pushBoneMatrixPalette(bones);
    // The traversal hands back the very pointer it was given, so a palette's array has to outlive
    // its entry on the stack. Pushing an address inside the same array is enough to tell the two
    // entries apart.
    traversal->pushBoneMatrixPalette(bones + 1);
    traversal->pushBlendMatrixPalette(blend, 3);
    // A blend palette is pushed with its length, and the two must stay paired: starting one
    // element in leaves 2 of the 3 matrices.
    traversal->pushBlendMatrixPalette(blend + 1, 2);
    EXPECT_EQ(traversal->getCurrentBoneMatrixPalette(), bones + 1);
    EXPECT_EQ(traversal->getCurrentBlendMatrixPalette(), blend + 1);
    EXPECT_EQ(traversal->getCurrentBlendMatrixPaletteLength(), 2);
    traversal->popBoneMatrixPalette();
    traversal->popBlendMatrixPalette();
    EXPECT_EQ(traversal->getCurrentBoneMatrixPalette(), bones);
    EXPECT_EQ(traversal->getCurrentBlendMatrixPalette(), blend);
    EXPECT_EQ(traversal->getCurrentBlendMatrixPaletteLength(), 3);
    // One palette of each kind is still pushed here, so the empty stacks afterwards are the work
    // of reset() and not of the pops.
    traversal->reset();
    EXPECT_EQ(traversal->getCurrentBoneMatrixPalette(), nullptr);
    EXPECT_EQ(traversal->getCurrentBlendMatrixPalette(), nullptr);
    EXPECT_EQ(traversal->getCurrentBlendMatrixPaletteLength(), -1);
}

TEST(zeCommonTraversal, ModeBitsSetClearAndTest)
{
    zeSmartPointer<zeCommonTraversal> traversal = makeTraversal();
    traversal->setMode(zeCommonTraversal::TEX0 | zeCommonTraversal::TEX3);
    traversal->setMode(zeCommonTraversal::TIME_UPDATE_ONLY, true);
    // Passing false clears just the named bits, so TEX3 and TIME_UPDATE_ONLY remain set.
    traversal->setMode(zeCommonTraversal::TEX0, false);
    EXPECT_EQ(traversal->getMode(), zeCommonTraversal::TEX3 | zeCommonTraversal::TIME_UPDATE_ONLY);
    // Given a mask, getMode() returns only the bits inside it: TIME_UPDATE_ONLY is set but lies
    // outside ALL_TEX, so it is left out. Clearing ALL_TEX likewise leaves it standing.
    EXPECT_EQ(traversal->getMode(zeCommonTraversal::ALL_TEX), zeCommonTraversal::TEX3);
    traversal->clearMode(zeCommonTraversal::ALL_TEX);
    EXPECT_EQ(traversal->getMode(), zeCommonTraversal::TIME_UPDATE_ONLY);
}

} // namespace zeCommonTraversalTest
