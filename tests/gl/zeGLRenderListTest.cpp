/*
 * Records drawing into render lists of the context and checks what playing them puts on the
 * surface. A list is created, filled between beginRenderList and endRenderList, and then played
 * through its handle, directly or by way of an attribute. The handled count shows that an
 * attribute is counted when it is played and not when it is recorded.
 */
#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeRenderListAttr.h>
#include "tests/gl/zeGLTestSupport.h"

using namespace Qel;
using namespace Qel::Attrs;
using namespace Qel::Test;

namespace {

TEST_F(zeGLTest, ARenderListDrawsWhatItRecordedEachTimeItIsCalled)
{
    const std::int32_t handle = context->createRenderList();
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(context->beginRenderList(handle));
    // Recording cannot be nested, so a second begin is refused and leaves the first one running.
    EXPECT_FALSE(context->beginRenderList(handle));
    draw({makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed)});
    ASSERT_TRUE(context->endRenderList());
    EXPECT_FALSE(context->endRenderList());
    // Recording drew nothing and took nothing.
    EXPECT_EQ(pixel(32, 32), kBlack);
    EXPECT_EQ(context->getHandledCount(), 1);

    context->callRenderList(handle);
    EXPECT_EQ(pixel(32, 32), kRed);
    clear->apply(context);
    context->callRenderList(handle);
    EXPECT_EQ(pixel(32, 32), kRed);
    // To the 1 from before recording come the square, the clear and the square again; the calls
    // themselves are not counted.
    EXPECT_EQ(context->getHandledCount(), 4);

    // A deleted handle stays dead, even when its slot is used again.
    context->deleteRenderList(handle);
    const std::int32_t next = context->createRenderList();
    EXPECT_NE(next, handle);
    clear->apply(context);
    context->callRenderList(handle);
    context->callRenderList(next);
    // This square sits in the far corner and cannot touch the centre. Black there shows that
    // neither the dead handle nor the empty new list drew anything.
    draw({makeSquare(0.9f, 0.9f, 1, 1, 0, kGreen)});
    EXPECT_EQ(pixel(32, 32), kBlack);
    EXPECT_FALSE(context->beginRenderList(handle));
}

TEST_F(zeGLTest, ListsThatCallThemselvesPlayOnce)
{
    const std::int32_t handle = context->createRenderList();
    zeSmartPointer<zeRenderListAttr> self = zeRenderListAttr::_instantiateRef();
    self->setRenderList(context, handle);
    ASSERT_TRUE(context->beginRenderList(handle));
    // The list ends with a call to itself. When played, that inner call is skipped; otherwise it
    // would never end. The count of 1 below is the square alone.
    draw({makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed), self});
    context->endRenderList();
    context->resetHandledCounts();
    self->apply(context);
    EXPECT_EQ(pixel(32, 32), kRed);
    EXPECT_EQ(context->getHandledCount(), 1);
}

TEST_F(zeGLTest, GeometrySetsDrawThroughTheirRenderList)
{
    zeSmartPointer<zeAttrList> attributes = zeAttrList::_instantiateRef();
    // Red in the attribute list and green in the render list tell which of the two the set has
    // drawn.
    attributes->append(makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed));
    zeSmartPointer<zeGeometrySetAttr> geometrySet = zeGeometrySetAttr::_instantiateRef();
    geometrySet->setGeometryAttrList(attributes);
    const std::int32_t handle = context->createRenderList();
    context->beginRenderList(handle);
    draw({makeSquare(-0.5f, -0.5f, 0.5f, 0.5f, 0, kGreen)});
    context->endRenderList();
    geometrySet->setRenderListHandle(handle);
    // A handle means something only within the context that made it, so the set is given both.
    geometrySet->setVisualContext(context);

    geometrySet->apply(context);
    EXPECT_EQ(pixel(32, 32), kRed);
    geometrySet->setRenderListMode(zeGeometrySetAttr::kDrawRenderList);
    draw({clear, geometrySet});
    EXPECT_EQ(pixel(32, 32), kGreen);
    geometrySet->reset();
}

} // namespace
