#include <zesg/platform/utils/zeMatrixStack.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <gtest/gtest.h>

namespace Qel::Utils {
namespace {

using Math::zeMatrix44f;
using Math::zeVec3f;

bool near(const zeVec3f& a, const zeVec3f& b)
{
    return (a - b).length() <= 1e-5f;
}

TEST(zeMatrixStack, PushPreMultiplyAppliesTheNewMatrixFirst)
{
    // parent: a quarter turn about z, then a move along x; child: a move along y.
    zeMatrix44f parent;
    parent.makeRotationRadians(1.5707964f, {0, 0, 1}).setTranslation({10, 0, 0});
    const zeMatrix44f child = zeMatrix44f().setTranslation({0, 2, 0});

    zeSmartPointer<zeMatrixStack> stack = zeMatrixStack::_instantiateRef();
    ASSERT_TRUE(stack->pushPreMultiply(parent));
    EXPECT_EQ(*stack->top(), parent) << "the first matrix goes on as it is";
    ASSERT_TRUE(stack->pushPreMultiply(child));
    ASSERT_EQ(stack->getCount(), 2);
    // (1, 0, 0) moves to (1, 2, 0) in the parent's space, which turns it to (-2, 1, 0) and
    // moves it to (8, 1, 0).
    zeVec3f p(1, 0, 0);
    EXPECT_TRUE(near(p.transformPoint(*stack->top()), {8, 1, 0}));
    EXPECT_EQ(stack->get(0), parent) << "the matrix below is untouched";

    stack->pop();
    EXPECT_EQ(*stack->top(), parent);
}

TEST(zeMatrixStack, PreMultiplyingByItsOwnTop)
{
    zeSmartPointer<zeMatrixStack> stack = zeMatrixStack::_instantiateRef();
    stack->pushPreMultiply(zeMatrix44f().makeScale({2, 2, 2}));
    // Each push squares the top, which is read before the storage moves as the stack grows.
    float scale = 2;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(stack->pushPreMultiply(*stack->top()));
        scale *= scale;
        EXPECT_EQ(stack->top()->m[0], scale);
    }
}

} // namespace
} // namespace Qel::Utils
