/*
 * Checks when a geometry set plays a recorded render list and when it applies its attributes one
 * by one. The fixture gives the set a colour and a geometry attribute, and recordRenderList
 * captures both into a list on one recording context, then hands the set that context and the
 * handle. The tests apply the set and read back the context's record, where a list number of -1
 * marks an attribute applied directly and another number names the list it was played from.
 */
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeRenderListAttr.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Attrs;

namespace {

class zeGeometrySetAttrTest : public ::testing::Test
{
protected:
    // The order matters: the colour is attribute 0 and the geometry attribute 1, and a test below
    // compares record 1 with attributes->get(1).
    void SetUp() override
    {
        attributes->append(zeSmartPointer<zeColorAttr>(zeColorAttr::_instantiateRef()));
        attributes->append(zeSmartPointer<zeGeometryAttr>(zeGeometryAttr::_instantiateRef()));
        set->setGeometryAttrList(attributes);
    }

    // Records the attributes into a render list the way a geometry node does.
    std::int32_t recordRenderList()
    {
        const std::int32_t handle = context->createRenderList();
        EXPECT_TRUE(context->beginRenderList(handle));
        // While the list is open, apply goes into the list and leaves the context's own record
        // empty, so the tests start counting from zero.
        for (std::int32_t i = 0; i < attributes->getCount(); ++i)
            attributes->get(i)->apply(context);
        EXPECT_TRUE(context->endRenderList());
        // The handle has meaning only on the context that created it, so the set gets the two
        // together.
        set->setVisualContext(context);
        set->setRenderListHandle(handle);
        return handle;
    }

    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<Gfx::zeRecordingVisualContext> other = Gfx::zeRecordingVisualContext::_instantiateRef();
    zeSmartPointer<zeAttrList> attributes = zeAttrList::_instantiateRef();
    zeSmartPointer<zeGeometrySetAttr> set = zeGeometrySetAttr::_instantiateRef();
};

TEST_F(zeGeometrySetAttrTest, DrawsThroughItsRenderListOnlyWhenTheModeAndContextSaySo)
{
    const std::int32_t handle = recordRenderList();

    // A list is ready, but the default mode does not ask for it, so both attributes are applied
    // directly.
    set->apply(context);
    ASSERT_EQ(context->getRecordCount(), 2);
    EXPECT_EQ(context->getRecordedRenderList(0), -1);

    context->clearRecord();
    set->setRenderListMode(zeGeometrySetAttr::kDrawRenderList);
    set->apply(context);
    ASSERT_EQ(context->getRecordCount(), 2);
    EXPECT_EQ(context->getRecordedRenderList(1), handle);
    EXPECT_EQ(context->getRecordedAttribute(1), attributes->get(1));

    // Another context has no such list: the attributes are applied.
    set->apply(other);
    ASSERT_EQ(other->getRecordCount(), 2);
    EXPECT_EQ(other->getRecordedRenderList(0), -1);
}

TEST_F(zeGeometrySetAttrTest, ResetDeletesTheRenderListAndForgetsIt)
{
    const std::int32_t handle = recordRenderList();
    set->setRenderListMode(zeGeometrySetAttr::kDrawRenderListOnly);
    set->reset();
    // A size of -1 is the context's answer for a list that no longer exists.
    EXPECT_EQ(context->getRenderListSize(handle), -1);
    EXPECT_EQ(set->getRenderListHandle(), -1);
    EXPECT_EQ(set->getVisualContext(), nullptr);
    set->apply(context);
    EXPECT_EQ(context->getRecordCount(), 2);
    EXPECT_EQ(context->getRecordedRenderList(0), -1);
}

TEST_F(zeGeometrySetAttrTest, ASetInsideItselfAppliesOnce)
{
    // The set now contains itself. The nested apply has to stop at once, which leaves the two
    // records of the colour and the geometry.
    attributes->append(set);
    set->apply(context);
    EXPECT_EQ(context->getRecordCount(), 2);
    // The list holds a counted reference to the set that uses it, so emptying it undoes the loop
    // before the fixture is torn down.
    attributes->removeAll();
}

TEST_F(zeGeometrySetAttrTest, RenderListAttributesCallTheirListOnTheirContextOnly)
{
    const std::int32_t handle = recordRenderList();
    zeSmartPointer<zeRenderListAttr> call = zeRenderListAttr::_instantiateRef();
    // Without a list to call, apply does nothing.
    call->apply(context);
    EXPECT_EQ(context->getRecordCount(), 0);
    call->setRenderList(context, handle);
    call->apply(other);
    EXPECT_EQ(other->getRecordCount(), 0);
    call->apply(context);
    ASSERT_EQ(context->getRecordCount(), 2);
    EXPECT_EQ(context->getRecordedRenderList(0), handle);
}

} // namespace
