/*
 * Checks the list that stores elements as raw bytes of a size known at run time, the typed lists
 * built on it, and the list of strings. The untyped list is driven with 12-byte structures and
 * comparison functions, while the typed tests run the same steps for nine element types. Further
 * tests set the fields to sizes that do not fit the stored bytes and expect counts that stay
 * within the storage, before and after postFileRead.
 */
#include <zesg/platform/core/zeDataList.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeStringRefList.h>
#include <zesg/platform/core/zeTDataList.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeDataListTest {

// An element of 12 bytes: a is the sort key, and b tells elements with equal keys apart.
struct Triple
{
    std::int32_t a, b, c;
};

// Sorts by a alone. The subtraction relies on keys whose difference fits an int, as the small ones
// here do.
int byFirst(const void* x, const void* y)
{
    return static_cast<const Triple*>(x)->a - static_cast<const Triple*>(y)->a;
}

// Compares instead of subtracting, so values far apart cannot overflow.
int byValue(const void* x, const void* y)
{
    const std::int32_t first = *static_cast<const std::int32_t*>(x);
    const std::int32_t second = *static_cast<const std::int32_t*>(y);
    return first < second ? -1 : first > second ? 1 : 0;
}

template <class List>
zeSmartPointer<List> make()
{
    zeSmartPointer<List> list;
    list.adopt(List::_instantiate());
    return list;
}

// Expects a list whose elements are Triples, since it casts what getElement returns.
std::vector<std::int32_t> firstsOf(const zeDataList* list)
{
    std::vector<std::int32_t> firsts;
    for (std::int32_t i = 0; i < list->getCount(); ++i)
        firsts.push_back(static_cast<const Triple*>(list->getElement(i))->a);
    return firsts;
}

// Taken before and after a run of calls, an unchanged total shows that the default pool served no
// allocation in between.
std::int64_t defaultPoolAllocations()
{
    return zeGetMemoryPool(kZEMemoryPoolDefault)->getTotalAllocationCount();
}

TEST(zeDataList, ElementsOfARunTimeSize)
{
    auto list = make<zeDataList>();
    const Triple one{1, 10, 100};
    EXPECT_EQ(list->append(&one), -1); // no element size yet
    ASSERT_EQ(list->resizeAndSetCount(2, sizeof(Triple)), kSuccess);
    EXPECT_EQ(list->getCount(), 2);
    // Elements added by raising the count are filled with zeros.
    EXPECT_EQ(static_cast<const Triple*>(list->getElement(1))->c, 0);

    const Triple items[] = {{5, 0, 0}, {3, 0, 0}, {3, 1, 0}, {9, 0, 0}};
    // Drops the elements but keeps the element size, so sortedAdd works without setting it again.
    list->removeAll();
    for (const Triple& item : items)
        list->sortedAdd(&item, byFirst);
    EXPECT_EQ(firstsOf(list), (std::vector<std::int32_t>{3, 3, 5, 9}));
    EXPECT_EQ(static_cast<const Triple*>(list->getElement(1))->b, 1); // equal keys keep their order
    EXPECT_EQ(list->sortedFind(&items[0], byFirst), 2);
    EXPECT_EQ(list->sortedFind(&one, byFirst), -1);
    // The whole element is compared, not just its key: {3, 1, 0} is found at 1, past {3, 0, 0} at
    // 0.
    EXPECT_EQ(list->find(&items[2]), 1);
    EXPECT_EQ(list->find(&one), -1);

    // An index equal to the count adds at the end. After both inserts the keys are 1, 3, 3, 5, 9,
    // 1, and removing two from index 1 takes out both threes.
    EXPECT_EQ(list->insert(4, &one), kSuccess);
    EXPECT_EQ(list->insert(0, &one), kSuccess);
    EXPECT_EQ(list->remove(1, 2), kSuccess);
    EXPECT_EQ(firstsOf(list), (std::vector<std::int32_t>{1, 5, 9, 1}));
    EXPECT_EQ(list->getElement(4), nullptr);
    EXPECT_EQ(list->getElement(-1), nullptr);

    // The first Triple is {1, 10, 100}, so its second 4-byte piece is 10.
    ASSERT_EQ(list->resizeAndSetCount(3, 4), kSuccess); // the same bytes seen as 4-byte elements
    EXPECT_EQ(*static_cast<const std::int32_t*>(list->getElement(1)), 10);
}

TEST(zeDataList, BadSizesAndIndicesFail)
{
    auto list = make<zeDataList>();
    ASSERT_EQ(list->resizeAndSetCount(2, 8), kSuccess);
    const std::int64_t item = 7;
    // With two elements of 8 bytes, these cover negative and zero sizes, byte totals beyond the
    // 32-bit range such as 2147483647 * 2, a null item, and ranges that end past the list, as in
    // remove(1, 2).
    const zeResult results[] = {
        list->resizeAndSetCount(-1, 8),
        list->resizeAndSetCount(1, 0),
        list->resizeAndSetCount(std::numeric_limits<std::int32_t>::max(), 2),
        list->setCapacity(-1),
        list->setCapacity(std::numeric_limits<std::int32_t>::max()),
        list->insert(3, &item),
        list->insert(-1, &item),
        list->insert(0, nullptr),
        list->remove(2),
        list->remove(1, 2),
        list->remove(0, -1),
    };
    for (zeResult result : results)
        EXPECT_EQ(result, kFailure);
    // The failed calls leave both the count and the element size as they were.
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_EQ(list->getElementSize(), 8);
}

TEST(zeDataList, FillingWithinCapacityAllocatesNothing)
{
    auto list = make<zeFloatList>();
    // The capacity counts elements, not bytes.
    ASSERT_EQ(list->setCapacity(100), kSuccess);
    const std::int64_t before = defaultPoolAllocations();
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 100; ++i)
            list->append(static_cast<float>(i));
        list->remove(3, 50);
        list->insert(0, 1.0f);
        // Has to keep the storage, or the next pass would allocate again.
        list->removeAll();
    }
    EXPECT_EQ(defaultPoolAllocations(), before);
}

template <class List>
class zeTypedDataLists : public testing::Test
{
};

using zeTypedListKinds = testing::Types<zeIntList, zeUnsignedIntList, zeUnsignedShortList, zeUnsignedCharList,
                                        zeFloatList, zeLongList, zeDoubleList, zeMetaObjectList, zePointerList>;
TYPED_TEST_SUITE(zeTypedDataLists, zeTypedListKinds);

TYPED_TEST(zeTypedDataLists, ElementSizeIsTheTypeSize)
{
    using Element = std::remove_reference_t<decltype(std::declval<TypeParam>().get(0))>;
    // A typed list knows its element size from the start; an untyped one must be told before it
    // accepts elements.
    auto list = make<TypeParam>();
    EXPECT_EQ(list->getElementSize(), static_cast<std::int32_t>(sizeof(Element)));
    EXPECT_TRUE(list->getMeta()->isOfType(zeDataList::getClassMetaSafe()));

    Element values[3];
    // Fills the values with byte patterns, which works for numbers and pointers alike. The
    // pointers lead nowhere, so they are only copied and compared.
    std::memset(values, 0, sizeof(values));
    std::memset(&values[1], 1, sizeof(Element));
    std::memset(&values[2], 2, sizeof(Element));
    for (const Element& value : values)
        list->append(value);
    // The argument refers into the list's own storage, which append may move while growing, so the
    // value has to survive that.
    list->append(list->get(1)); // an element of the list itself
    EXPECT_EQ(list->getCount(), 4);
    EXPECT_EQ(std::memcmp(&list->get(3), &values[1], sizeof(Element)), 0);
    EXPECT_EQ(list->find(values[2]), 2);
    // Index 4 equals the count; set replaces existing elements and does not extend the list.
    EXPECT_EQ(list->set(4, values[0]), kFailure);

    list->resetFields(false);
    EXPECT_EQ(list->getCount(), 0);
    // Resetting empties a typed list but gives it back the size of its type, not zero.
    EXPECT_EQ(list->getElementSize(), static_cast<std::int32_t>(sizeof(Element)));
}

TEST(zeTDataList, RunTimePointerListsAreNeverStored)
{
    // These lists hold addresses, which would be meaningless in a file, so their data field is
    // marked as not stored. The int list and the untyped base keep theirs.
    for (zeMetaObject* meta : {zeMetaObjectList::getClassMetaSafe(), zePointerList::getClassMetaSafe()})
        EXPECT_FALSE(meta->getMetaField("_data")->isPersistent()) << meta->getName();
    EXPECT_TRUE(zeIntList::getClassMetaSafe()->getMetaField("_data")->isPersistent());
    EXPECT_TRUE(zeDataList::getClassMetaSafe()->getMetaField("_data")->isPersistent());

    auto metas = make<zeMetaObjectList>();
    metas->append(zeIntList::getClassMetaSafe());
    // Being left out of files does not affect copies in memory, which still carry the pointers.
    zeSmartPointer<zeObject> copy = metas->createCopyRef(kZECopyShallow);
    EXPECT_EQ(static_cast<zeMetaObjectList*>(copy.get())->get(0), zeIntList::getClassMetaSafe());
}

// A reader fills the fields with whatever a file holds, then calls postFileRead.
TEST(zeTDataList, DamagedSizesNeverReadPastTheStorage)
{
    auto ints = make<zeIntList>();
    ASSERT_EQ(zeDataList::k_data->allocateFieldMemory(ints, 7), kSuccess);
    ints->_elementSize = 1;
    // The typed count divides by the size of the type, 7 / 4 = 1, whatever the field says; the
    // base class trusts the field and finds seven elements of one byte.
    EXPECT_EQ(ints->getCount(), 1); // whole ints in 7 bytes
    EXPECT_EQ(static_cast<const zeDataList*>(ints.get())->getCount(), 7);
    EXPECT_EQ(ints->getElement(7), nullptr);
    ints->postFileRead();
    EXPECT_EQ(ints->getElementSize(), 4);
    // The repair restores the element size and cuts the data to whole elements.
    EXPECT_EQ(ints->_data.count(), 4);
    EXPECT_EQ(static_cast<const zeDataList*>(ints.get())->getCount(), 1);

    auto raw = make<zeDataList>();
    ASSERT_EQ(zeDataList::k_data->allocateFieldMemory(raw, 10), kSuccess);
    // Over 10 bytes, a size of 4 gives two whole elements; a negative or zero size, or one larger
    // than the data, gives none.
    const std::int32_t sizes[] = {-3, 0, 4, 11};
    const std::int32_t counts[] = {0, 0, 2, 0};
    for (int i = 0; i < 4; ++i)
    {
        raw->_elementSize = sizes[i];
        EXPECT_EQ(raw->getCount(), counts[i]) << sizes[i];
        EXPECT_EQ(raw->getElement(counts[i]), nullptr);
        const std::int32_t probe = 0x5a5a5a5a;
        // The probe is 4 bytes long. With an element size of 11 the count is zero, so find must
        // return without comparing.
        EXPECT_EQ(raw->find(&probe), -1);
    }
    raw->_elementSize = 4;
    raw->postFileRead();
    // Two elements of 4 bytes remain, and the last 2 of the 10 bytes are dropped.
    EXPECT_EQ(raw->_data.count(), 8);
    raw->_elementSize = -1;
    raw->postFileRead();
    // A negative size cannot be mended from the data, so the list becomes empty and has no element
    // size.
    EXPECT_EQ(raw->getElementSize(), 0);
    EXPECT_EQ(raw->_data.count(), 0);
}

TEST(zeTDataList, SortedTypedList)
{
    auto list = make<zeIntList>();
    for (std::int32_t value : {4, -2, 9, 4, 0})
        list->sortedAdd(value, byValue);
    EXPECT_EQ(std::vector<std::int32_t>(list->getArray(), list->getArray() + list->getCount()),
              (std::vector<std::int32_t>{-2, 0, 4, 4, 9}));
    EXPECT_EQ(list->sortedFind(9, byValue), 4);
    EXPECT_EQ(list->sortedFind(5, byValue), -1);
    // Cuts the sorted list to its first two values, -2 and 0.
    EXPECT_EQ(list->setCount(2), kSuccess);
    EXPECT_EQ(list->get(1), 0);
}

TEST(zeStringRefList, ElementsAreTextsNotPointers)
{
    auto list = make<zeStringRefList>();
    // Declaring the elements as strings is what makes files and copies treat them as texts instead
    // of raw bytes.
    EXPECT_EQ(zeStringRefList::k_array->getElementField()->getKind(), kZEFieldString);
    const zeStringRef arm("arm");
    const zeStringRef leg("leg");
    EXPECT_EQ(list->append(leg), 0);
    EXPECT_EQ(list->insert(0, arm), kSuccess);
    // The list has two elements, so 2 is the last index insert accepts.
    EXPECT_EQ(list->insert(3, arm), kFailure);
    EXPECT_EQ(list->setCount(3), kSuccess); // arm leg null
    EXPECT_TRUE(list->get(2).isNull());
    EXPECT_EQ(list->set(2, arm), kSuccess);
    EXPECT_EQ(list->set(3, arm), kFailure);
    EXPECT_EQ(list->find(leg), 1);
    EXPECT_EQ(list->find("arm"), 0);
    EXPECT_EQ(list->find("hand"), -1);
    // The list is arm, leg, arm by now; a null text matches none of them.
    EXPECT_EQ(list->find(static_cast<const char*>(nullptr)), -1);

    zeSmartPointer<zeObject> copy = list->createCopyRef(kZECopyDeep);
    EXPECT_TRUE(copy->isAlikeShallow(list));

    // Leaves only the last arm, so index 1 is out of range in the next call.
    EXPECT_EQ(list->remove(0, 2), kSuccess);
    EXPECT_EQ(list->remove(1), kFailure);
    EXPECT_EQ(list->get(0), arm);
    list->removeAll();
    EXPECT_EQ(list->getCount(), 0);
    // The copy still holds its three strings after the original is emptied.
    EXPECT_FALSE(copy->isAlikeShallow(list));
}

} // namespace zeDataListTest
