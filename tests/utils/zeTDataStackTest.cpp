/*
 * Checks the growable value stack behind several concrete stack classes: its order, its behaviour
 * when empty, pushing an element of its own storage, and its memory use. The memory check brings a
 * stack to a fixed depth, empties it, and then expects repeated use up to that depth to leave the
 * allocation counts of the memory pools unchanged.
 */
#include <zesg/platform/utils/zeTDataStack.h>

#include <zesg/platform/core/zeMemoryPool.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/utils/zeMatrixStack.h>
#include <zesg/platform/utils/zeNonRefCountedObjectStack.h>

#include <gtest/gtest.h>

namespace Qel::Utils {
namespace {

// Sums over the pools, so an allocation is noticed whichever pool serves it.
std::int64_t allocationCount()
{
    std::int64_t count = 0;
    for (std::int32_t id = 0; id < Core::kZEMemoryPoolCount; ++id)
        count += Core::zeGetMemoryPool(id)->getTotalAllocationCount();
    return count;
}

TEST(zeTDataStack, PushPopAndTop)
{
    zeSmartPointer<zeLongStack> stack = zeLongStack::_instantiateRef();
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_EQ(stack->top(), nullptr);
    EXPECT_FALSE(stack->pop()) << "nothing to pop";
    // A negative value and one above 32 bits (1 << 40) show that elements keep their full signed
    // 64 bits.
    for (std::int64_t time : {-5LL, 1LL << 40, 7LL})
        ASSERT_TRUE(stack->push(time));
    ASSERT_EQ(stack->getCount(), 3);
    EXPECT_EQ(*stack->top(), 7);
    EXPECT_EQ(stack->get(0), -5) << "element 0 is the bottom";
    EXPECT_TRUE(stack->pop());
    EXPECT_EQ(*stack->top(), 1LL << 40);
    EXPECT_TRUE(stack->pop());
    EXPECT_TRUE(stack->pop());
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_FALSE(stack->pop());
}

TEST(zeTDataStack, PushingItsOwnTopWhileItGrows)
{
    zeSmartPointer<zeLongStack> stack = zeLongStack::_instantiateRef();
    ASSERT_TRUE(stack->push(77));
    while (stack->getCount() < 100)
    {
        // top points into the stack's own storage. If growing released that storage before the
        // value was copied, the push would read freed memory; going to 100 elements gives growth a
        // chance to happen.
        ASSERT_TRUE(stack->push(*stack->top())) << "the value is copied before the storage moves";
        EXPECT_EQ(*stack->top(), 77);
    }
}

// Growth to a depth, then many frames of pushes and pops to that depth: only the growth allocates.
template <class Stack, class Value>
void expectSteadyStateAllocatesNothing(const Value& value)
{
    zeSmartPointer<Stack> stack = Stack::_instantiateRef();
    constexpr int kDepth = 300;
    for (int i = 0; i < kDepth; ++i)
        ASSERT_TRUE(stack->push(value));
    // pop returns false once the stack is empty, which ends the loop.
    while (stack->pop())
    {
    }
    // Taken after growing and emptying, so the storage gained must be kept by pop for the count to
    // hold.
    const std::int64_t grown = allocationCount();
    for (int frame = 0; frame < 20; ++frame)
    {
        for (int i = 0; i < kDepth; ++i)
            stack->push(value);
        // The pushes above are not checked one by one; a failed one would show here as a lower
        // count.
        ASSERT_EQ(stack->getCount(), kDepth);
        // removeAll has to keep the storage as well, or the next frame would allocate again.
        stack->removeAll();
    }
    EXPECT_EQ(allocationCount(), grown) << Stack::getClassMeta()->getName();
}

TEST(zeTDataStack, SteadyStateAllocatesNothing)
{
    expectSteadyStateAllocatesNothing<zeLongStack>(std::int64_t{42});
    expectSteadyStateAllocatesNothing<zeMatrixStack>(Math::zeMatrix44f::kIdentity);
    // Serves merely as some object to point at. It is created before the helper takes its
    // baseline, so its own allocation does not disturb the count.
    zeSmartPointer<zeLongStack> anObject = zeLongStack::_instantiateRef();
    expectSteadyStateAllocatesNothing<zeNonRefCountedObjectStack>(static_cast<Core::zeObject*>(anObject.get()));
}

} // namespace
} // namespace Qel::Utils
