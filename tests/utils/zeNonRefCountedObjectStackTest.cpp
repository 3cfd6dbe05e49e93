/*
 * Checks a stack of bare object pointers that leaves the reference counts of its elements alone.
 * One test follows push, pop and a deep copy, the other a trip through a file, which drops the
 * elements. As the stack keeps nothing alive, both tests hold the objects in smart pointers
 * declared before the stack, which are released after it.
 */
#include <zesg/platform/utils/zeNonRefCountedObjectStack.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>

#include <gtest/gtest.h>

#include <vector>

namespace Qel::Utils {
namespace {

using Core::zeNamedObject;

TEST(zeNonRefCountedObjectStack, PushingTakesNoReference)
{
    zeSmartPointer<zeNamedObject> a = zeNamedObject::_instantiateRef();
    zeSmartPointer<zeNamedObject> b = zeNamedObject::_instantiateRef();
    zeSmartPointer<zeNonRefCountedObjectStack> stack = zeNonRefCountedObjectStack::_instantiateRef();
    EXPECT_EQ(stack->getTop(), nullptr);
    // The same object may be on the stack twice. After a, b, a the pop removes just the upper
    // entry, leaving a at the bottom and b on top.
    stack->push(a.get());
    stack->push(b.get());
    stack->push(a.get());
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(stack->getTop(), a.get());
    stack->pop();
    EXPECT_EQ(stack->getTop(), b.get());

    zeSmartPointer<Core::zeObject> copy;
    copy.adopt(stack->createCopy(Core::kZECopyDeep));
    auto* copied = zeNonRefCountedObjectStack::dynamicCast(copy.get());
    // The copy takes the two entries left after the pop.
    ASSERT_EQ(copied->getCount(), 2);
    EXPECT_EQ(copied->getTop(), b.get()) << "copies share the objects";
    // Still 1 with b on two stacks: a deep copy neither clones the elements nor adds references to
    // them.
    EXPECT_EQ(b->getRefCount(), 1);
}

TEST(zeNonRefCountedObjectStack, FilesStoreItEmpty)
{
    zeSmartPointer<zeNamedObject> a = zeNamedObject::_instantiateRef();
    zeSmartPointer<zeNonRefCountedObjectStack> stack = zeNonRefCountedObjectStack::_instantiateRef();
    stack->push(a.get());
    Core::zeZEBContents written;
    written.entries.push_back({Core::zeStringRef("stack"), stack.get()});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(written, bytes);
    Core::zeZEBContents read;
    ASSERT_EQ(Core::zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "stack.zeb", read), kSuccess);
    ASSERT_EQ(read.entries.size(), 1u);
    auto* readStack = zeNonRefCountedObjectStack::dynamicCast(read.entries[0].object.get());
    ASSERT_NE(readStack, nullptr);
    // The stack object itself comes back, with its element dropped, so a reader must be ready to
    // find it empty.
    EXPECT_TRUE(readStack->isEmpty()) << "pointers never go into a file";
    readStack->push(a.get());
    EXPECT_EQ(readStack->getTop(), a.get()) << "and the stack read works as a new one";
}

} // namespace
} // namespace Qel::Utils
