/*
 * Checks that a library object runs its registration function only on request, passes it on to
 * copies and does not mark it as persistent; a counter records the calls.
 */
#include <zesg/platform/core/zeLibrary.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Core;

namespace zeLibraryTest {

int registrations = 0;
void countRegistration()
{
    ++registrations;
}

TEST(zeLibrary, RegistersOnlyWhenAskedAndCopiesShareTheFunction)
{
    zeSmartPointer<zeLibrary> library = zeLibrary::_instantiateRef();
    EXPECT_FALSE(library->registerClasses());

    // The counter is global, so it is cleared first. The final 2 is one call through the copy and
    // one through the original.
    registrations = 0;
    library->setRegisterFunction(&countRegistration);
    EXPECT_EQ(registrations, 0);
    EXPECT_EQ(library->getRegisterFunction(), &countRegistration);

    zeSmartPointer<zeObject> copy = library->createCopyRef(kZECopyDeep);
    ASSERT_TRUE(zeLibrary::dynamicCast(copy.get()) != nullptr);
    EXPECT_TRUE(zeLibrary::dynamicCast(copy.get())->registerClasses());
    EXPECT_TRUE(library->registerClasses());
    EXPECT_EQ(registrations, 2);
}

TEST(zeLibrary, TheFunctionIsNeverStored)
{
    zeLibrary::arkRegister();
    EXPECT_FALSE(zeLibrary::k_registerFunction->isPersistent());
}

} // namespace zeLibraryTest
