/*
 * Checks that a matrix object starts as the identity, can be edited in place, and can be put in a
 * list that adds no reference to it.
 */
#include <zesg/platform/utils/zeMatrixObject.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <gtest/gtest.h>

namespace Qel::Utils {
namespace {

TEST(zeMatrixObject, StartsAsTheIdentityAndIsListedWithoutReferences)
{
    zeSmartPointer<zeMatrixObject> object = zeMatrixObject::_instantiateRef();
    EXPECT_EQ(object->getMatrix(), Math::zeMatrix44f::kIdentity);
    // getMatrix gives access to the stored matrix itself, so the change is seen by the next call.
    object->getMatrix().setTranslation({1, 2, 3});
    EXPECT_EQ(object->getMatrix().getTranslation(), Math::zeVec3f(1, 2, 3));

    zeSmartPointer<zeNonRefCountedMatrixObjectList> list = zeNonRefCountedMatrixObjectList::_instantiateRef();
    list->append(object);
    // Only the local pointer counts. The list does not keep its elements alive, so an object has
    // to outlive its place in the list.
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(list->get(0), object.get());
    EXPECT_FALSE(list->accepts(list.get())) << "only matrix objects";
}

} // namespace
} // namespace Qel::Utils
