/*
 * Checks two kinds of object list: one holds a reference to each element, the other stores bare
 * pointers. Behaviour they share is tested once in a typed fixture that runs for both, while
 * ownership and copying have tests of their own. Items made by makeItem start with one reference,
 * held by the returned smart pointer, so any count above 1 comes from a list or another pointer.
 * With the bare kind, something else must keep the items alive for as long as the list is read.
 */
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNonRefCountedObjectList.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeTObjectList.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeObjectListTest {

// One integer, one string and one pointer field, so that the field search is tried on three kinds
// of value. The partner link is a raw pointer and keeps nothing alive.
class zeListItem : public zeObject
{
    ZE_OBJECT(zeListItem, zeObject)

public:
#define zeListItem_FIELDS(FIELD)                                                                        \
    FIELD(std::int32_t, key)                                                                            \
    FIELD(zeStringRef, label)                                                                           \
    FIELD(zeListItem*, partner)
    ZE_FIELDS(zeListItem)
};

// Has none of the fields of zeListItem, which makes it the odd element in the search and type
// tests.
class zeOtherItem : public zeObject
{
    ZE_OBJECT(zeOtherItem, zeObject)
};

// The C++ base is the template, but the class information names zeObjectList as parent, so the
// template does not appear in the class hierarchy.
class zeListItemList : public zeTObjectList<zeListItem, zeObjectList>
{
    ZE_OBJECT(zeListItemList, zeObjectList)
};

class zeNonRefCountedListItemList : public zeTObjectList<zeListItem, zeNonRefCountedObjectList>
{
    ZE_OBJECT(zeNonRefCountedListItemList, zeNonRefCountedObjectList)
};

ZE_DEFINE_OBJECT(zeListItem)
ZE_DEFINE_FIELDS(zeListItem)
ZE_DEFINE_OBJECT(zeOtherItem)
ZE_DEFINE_OBJECT(zeListItemList, zeListItem)
ZE_DEFINE_OBJECT(zeNonRefCountedListItemList, zeListItem)

zeSmartPointer<zeListItem> makeItem(std::int32_t key, const char* label = nullptr)
{
    zeSmartPointer<zeListItem> item;
    // Adopt takes over the reference the new object is born with. Taking another one would leave
    // the count at 2 and the item would never be freed.
    item.adopt(zeListItem::_instantiate());
    item->_key = key;
    item->_label = zeStringRef(label);
    return item;
}

int byKey(const zeObject* a, const zeObject* b)
{
    // Negative, zero or positive as sorting expects: keys 3 and 5 give -2, so 3 comes first. The
    // casts are unchecked, so elements must be non-null list items, and keys must be close enough
    // for the difference to fit an int.
    return static_cast<const zeListItem*>(a)->_key - static_cast<const zeListItem*>(b)->_key;
}

template <class List>
std::vector<zeObject*> elementsOf(const List* list)
{
    // Holds raw pointers, so taking a snapshot leaves the reference counts unchanged.
    std::vector<zeObject*> elements;
    for (std::int32_t i = 0; i < list->getCount(); ++i)
        elements.push_back(list->get(i));
    return elements;
}

std::int64_t defaultPoolAllocations()
{
    // A running total, so tests compare the values before and after a stretch of code.
    return zeGetMemoryPool(kZEMemoryPoolDefault)->getTotalAllocationCount();
}

TEST(zeObjectList, EveryOperationTakesAndReleasesExactlyOnce)
{
    auto a = makeItem(1);
    auto b = makeItem(2);
    auto c = makeItem(3);
    {
        zeSmartPointer<zeObjectList> list;
        list.adopt(zeObjectList::_instantiate());
        EXPECT_EQ(list->append(a), 0);
        EXPECT_EQ(list->insert(0, b), kSuccess);
        // One reference from the local pointer and one from the list.
        EXPECT_EQ(a->getRefCount(), 2);
        EXPECT_EQ(b->getRefCount(), 2);

        // Replacing an element must release the old one, so a drops back to 1 while c rises to 2.
        EXPECT_EQ(list->set(1, c), kSuccess); // b, c
        EXPECT_EQ(a->getRefCount(), 1);
        EXPECT_EQ(c->getRefCount(), 2);

        // The list is its own source here, so it must append only the two elements it had at the
        // start and cope with its storage growing meanwhile.
        EXPECT_EQ(list->concatenate(list), kSuccess); // b, c, b, c
        EXPECT_EQ(elementsOf(list.get()), (std::vector<zeObject*>{b, c, b, c}));
        EXPECT_EQ(b->getRefCount(), 3);

        zeObject* pair[] = {a, a};
        // The same object twice in one call takes two references: 1 + 2 = 3.
        EXPECT_EQ(list->insert(2, 2, pair), kSuccess); // b, c, a, a, b, c
        EXPECT_EQ(a->getRefCount(), 3);

        // Takes out one occurrence, the first, even though a is in the list twice.
        EXPECT_EQ(list->removeByValue(a.get()), kSuccess); // b, c, a, b, c
        EXPECT_EQ(list->remove(0, 2), kSuccess);            // a, b, c
        EXPECT_EQ(elementsOf(list.get()), (std::vector<zeObject*>{a, b, c}));
        EXPECT_EQ(a->getRefCount(), 2);
        EXPECT_EQ(b->getRefCount(), 2);
        EXPECT_EQ(c->getRefCount(), 2);

        // Growing pads with null, and shrinking to 1 below releases the dropped b and c.
        EXPECT_EQ(list->setCount(5), kSuccess);
        EXPECT_EQ(list->get(4), nullptr);
        EXPECT_EQ(list->setCount(1), kSuccess);
        EXPECT_EQ(b->getRefCount(), 1);
        EXPECT_EQ(c->getRefCount(), 1);

        list->append(c);
        list->removeAll();
        EXPECT_EQ(list->getCount(), 0);
        EXPECT_EQ(a->getRefCount(), 1);
        EXPECT_EQ(c->getRefCount(), 1);

        // Left in the list on purpose, so that its destruction at the end of the scope has
        // references to release.
        list->append(a);
        list->append(b);
    }
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
}

TEST(zeObjectList, ListKeepsItsElementsAlive)
{
    zeSmartPointer<zeObjectList> list;
    list.adopt(zeObjectList::_instantiate());
    // Items may already be alive elsewhere, so the test counts from this baseline.
    const std::int64_t live = zeListItem::getClassMetaSafe()->getInstanceCount(false);
    // The temporary pointer goes away with the statement, which leaves the list as sole owner.
    // Removing the element therefore destroys it.
    list->append(makeItem(1));
    list->append(makeItem(2));
    EXPECT_EQ(zeListItem::getClassMetaSafe()->getInstanceCount(false), live + 2);
    EXPECT_EQ(list->remove(0), kSuccess);
    EXPECT_EQ(zeListItem::getClassMetaSafe()->getInstanceCount(false), live + 1);
    list = nullptr;
    EXPECT_EQ(zeListItem::getClassMetaSafe()->getInstanceCount(false), live);
}

TEST(zeNonRefCountedObjectList, NeverTouchesReferenceCounts)
{
    auto a = makeItem(1);
    auto b = makeItem(2);
    {
        zeSmartPointer<zeNonRefCountedObjectList> list;
        list.adopt(zeNonRefCountedObjectList::_instantiate());
        list->append(a);
        list->insert(0, b);
        list->concatenate(list);
        // The list was b, a, b, a after joining itself, and becomes a, a, b, a.
        list->set(0, a);
        EXPECT_EQ(a->getRefCount(), 1);
        EXPECT_EQ(b->getRefCount(), 1);

        // Even a deep copy of this kind repeats the same pointers instead of copying the elements.
        zeSmartPointer<zeObject> copy = list->createCopyRef(kZECopyDeep);
        EXPECT_EQ(elementsOf(static_cast<zeNonRefCountedObjectList*>(copy.get())),
                  (std::vector<zeObject*>{a, a, b, a}));
        EXPECT_EQ(b->getRefCount(), 1);
        list->remove(0, 2);
        list->removeAll();
        list->append(a);
    }
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
}

// The operations both kinds share.
template <class List>
class zeObjectLists : public testing::Test
{
protected:
    // Runs before each test, so every test starts with an empty list of the kind under test.
    zeObjectLists() { _list.adopt(List::_instantiate()); }

    void fill(std::initializer_list<std::int32_t> keys)
    {
        for (std::int32_t key : keys)
        {
            // Labels follow the parity of the key, which gives the label search several elements
            // with equal text.
            _items.push_back(makeItem(key, key % 2 == 0 ? "even" : "odd"));
            _list->append(_items.back());
        }
    }
    zeObject* item(std::size_t i) const { return _items[i].get(); }

    // Owns the items on behalf of the list, which may be the kind that holds no references.
    // Declared before _list, so it is destroyed after it.
    std::vector<zeSmartPointer<zeListItem>> _items;
    zeSmartPointer<List> _list;
};

using zeListKinds = testing::Types<zeObjectList, zeNonRefCountedObjectList>;
// Each test below runs once per list kind. Inherited members need this-> because the base class
// depends on the type parameter.
TYPED_TEST_SUITE(zeObjectLists, zeListKinds);

TYPED_TEST(zeObjectLists, BadIndicesFailAndChangeNothing)
{
    this->fill({1, 2, 3});
    zeObject* extra = this->item(0);
    zeObject* pair[] = {extra, extra};
    TypeParam* list = this->_list;
    // With three elements, insertion accepts positions 0 to 3, while set and remove stop at 2. A
    // range must also fit as a whole: remove(2, 2) starts at a valid index but would reach past
    // the end.
    const zeResult results[] = {
        list->insert(-1, extra),     list->insert(4, extra),    list->insert(1, -1, pair),
        list->insert(0, 2, static_cast<zeObject* const*>(nullptr)),
        list->remove(-1),            list->remove(3),           list->remove(0, 4),
        list->remove(2, 2),          list->remove(1, -1),       list->set(3, extra),
        list->set(-1, extra),        list->setCount(-1),        list->setCapacity(-1),
        list->removeByValue(nullptr), list->concatenate(nullptr),
    };
    for (zeResult result : results)
        EXPECT_EQ(result, kFailure);
    EXPECT_EQ(elementsOf(list), (std::vector<zeObject*>{this->item(0), this->item(1), this->item(2)}));
    // Removing nothing succeeds, even at index 3, just behind the last element.
    EXPECT_EQ(list->remove(1, 0), kSuccess);
    EXPECT_EQ(list->remove(3, 0), kSuccess);
}

TYPED_TEST(zeObjectLists, SortedInsertionKeepsEqualElementsInArrivalOrder)
{
    for (std::int32_t key : {5, 1, 3, 3, 9, 1})
    {
        this->_items.push_back(makeItem(key));
        this->_list->sortedAdd(this->_items.back(), byKey);
    }
    // Items by arrival: 0:5 1:1 2:3 3:3 4:9 5:1
    EXPECT_EQ(elementsOf(this->_list.get()), (std::vector<zeObject*>{this->item(1), this->item(5), this->item(2),
                                                                     this->item(3), this->item(0), this->item(4)}));

    auto three = makeItem(3);
    auto four = makeItem(4);
    // Uniqueness is decided by the comparison: this is a new object, but its key equals an
    // existing 3.
    EXPECT_EQ(this->_list->sortedAddUnique(three, byKey), -1);
    EXPECT_EQ(this->_list->getCount(), 6);
    // The keys are 1 1 3 3 5 9, so 4 goes to index 4, in front of the 5.
    EXPECT_EQ(this->_list->sortedAddUnique(four, byKey), 4);
    EXPECT_EQ(this->_list->get(4), four.get());

    const std::int32_t found = this->_list->sortedFind(three, byKey);
    // Two elements compare equal to 3, and either one is an acceptable answer.
    ASSERT_TRUE(found == 2 || found == 3);
    // The absent keys cover a gap between 5 and 9, a value below the first and one above the last.
    EXPECT_EQ(this->_list->sortedFind(makeItem(7), byKey), -1);
    EXPECT_EQ(this->_list->sortedFind(makeItem(0), byKey), -1);
    EXPECT_EQ(this->_list->sortedFind(makeItem(10), byKey), -1);

    EXPECT_EQ(this->_list->sortedRemoveByValue(four, byKey), kSuccess);
    EXPECT_EQ(this->_list->sortedRemoveByValue(four, byKey), kFailure);
    EXPECT_EQ(this->_list->getCount(), 6);
}

TYPED_TEST(zeObjectLists, FindUniqueAndSearch)
{
    this->fill({10, 11, 12});
    TypeParam* list = this->_list;
    list->append(this->item(0)); // 10 11 12 10

    EXPECT_EQ(list->find(this->item(0)), 0);
    // The search begins at index 1, so the first occurrence is passed over and the one at 3 is
    // found.
    EXPECT_EQ(list->find(this->item(0), 1), 3);
    EXPECT_EQ(list->find(nullptr), -1);
    EXPECT_FALSE(list->appendUnique(this->item(1)));
    EXPECT_FALSE(list->prependUnique(this->item(2)));
    EXPECT_EQ(list->getCount(), 4);

    auto first = makeItem(9);
    EXPECT_TRUE(list->prependUnique(first));
    // Null counts as a value like others here: none is in the list yet, so it is appended.
    EXPECT_TRUE(list->appendUnique(nullptr)); // 9 10 11 12 10 null
    EXPECT_EQ(list->getFirst(), first.get());
    EXPECT_EQ(list->getLast(), nullptr);

    const std::int32_t twelve = 12;
    // The value is passed by address and read according to the field, so the variable must have
    // exactly the field's type.
    EXPECT_EQ(list->search(zeListItem::k_key, &twelve), 3);
    EXPECT_EQ(list->search(zeListItem::k_key, &twelve, 4), -1);
    const zeStringRef even("even");
    EXPECT_EQ(list->search(zeListItem::k_label, &even), 1);
    EXPECT_EQ(list->search(zeListItem::k_label, &even, 2), 3);

    // Index 2 holds the item with key 11. For a pointer field the search wants the address of a
    // pointer, hence the local variable partner.
    static_cast<zeListItem*>(list->get(2))->_partner = first;
    zeListItem* partner = first;
    EXPECT_EQ(list->search(zeListItem::k_partner, &partner), 2);

    zeSmartPointer<zeOtherItem> other = zeOtherItem::_instantiateRef();
    // Overwrites the item with key 9, which stays alive through first. In the bare kind, other
    // must likewise outlive the reads below.
    list->set(0, other);
    EXPECT_EQ(list->searchMetas(zeOtherItem::getClassMetaSafe()), 0);
    EXPECT_EQ(list->searchMetas(zeListItem::getClassMetaSafe()), 1);
    // Only the null at index 5 is left to look at, and it has no class to match.
    EXPECT_EQ(list->searchMetas(zeListItem::getClassMetaSafe(), 5), -1);
    // An element without the field never matches it.
    const std::int32_t zero = 0;
    EXPECT_EQ(list->search(zeListItem::k_key, &zero), -1);
}

TYPED_TEST(zeObjectLists, FillingWithinCapacityAllocatesNothing)
{
    auto item = makeItem(1);
    ASSERT_EQ(this->_list->setCapacity(64), kSuccess);
    const std::int64_t before = defaultPoolAllocations();
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 64; ++i)
            this->_list->append(item);
        // Leaves 44 elements, and the insertion makes 45, well within 64. Repeating the frame
        // shows that removeAll keeps the capacity.
        this->_list->remove(10, 20);
        this->_list->insert(5, item);
        this->_list->removeAll();
    }
    EXPECT_EQ(defaultPoolAllocations(), before);
}

TEST(zeObjectList, ShallowCopySharesElementsAndDeepCopyCopiesThem)
{
    zeSmartPointer<zeObjectList> list;
    list.adopt(zeObjectList::_instantiate());
    list->append(makeItem(1, "one"));
    list->append(makeItem(2, "two"));
    list->append(list->get(0)); // shared twice

    zeSmartPointer<zeObject> shallow = list->createCopyRef(kZECopyShallow);
    auto* shared = static_cast<zeObjectList*>(shallow.get());
    EXPECT_EQ(elementsOf(shared), elementsOf(list.get()));
    // Two references from the original list and two from the shallow copy, as the item appears
    // twice in each.
    EXPECT_EQ(list->get(0)->getRefCount(), 4);
    EXPECT_TRUE(shared->isAlikeShallow(list));

    zeSmartPointer<zeObject> deep = list->createCopyRef(kZECopyDeep);
    auto* copied = static_cast<zeObjectList*>(deep.get());
    ASSERT_EQ(copied->getCount(), 3);
    EXPECT_NE(copied->get(0), list->get(0));
    // The item listed twice is copied once, so the copy keeps the sharing of the original.
    EXPECT_EQ(copied->get(0), copied->get(2));
    EXPECT_EQ(static_cast<zeListItem*>(copied->get(1))->_key, 2);
    // Shallow likeness compares the element pointers, deep likeness compares what the elements
    // contain.
    EXPECT_FALSE(copied->isAlikeShallow(list));
    EXPECT_TRUE(copied->isAlikeDeep(list));

    static_cast<zeListItem*>(copied->get(1))->_label = zeStringRef("changed");
    EXPECT_FALSE(copied->isAlikeDeep(list));
    copied->removeAll();
    EXPECT_FALSE(copied->isAlikeDeep(list));
}

TEST(zeTObjectList, TypedListsNarrowTheirElementClass)
{
    zeMetaObject* counted = zeListItemList::getClassMetaSafe();
    zeMetaObject* uncounted = zeNonRefCountedListItemList::getClassMetaSafe();
    EXPECT_EQ(counted->getParent(), zeObjectList::getClassMetaSafe());
    EXPECT_EQ(uncounted->getParent(), zeNonRefCountedObjectList::getClassMetaSafe());
    EXPECT_EQ(counted->getFieldCount(), 1);

    zeSmartPointer<zeListItemList> list;
    list.adopt(zeListItemList::_instantiate());
    zeSmartPointer<zeNonRefCountedListItemList> back;
    back.adopt(zeNonRefCountedListItemList::_instantiate());
    zeSmartPointer<zeOtherItem> other = zeOtherItem::_instantiateRef();
    // Asked through the base class, so the narrowed element class must be known to the object
    // itself and not just to the typed wrapper.
    const zeObjectList* untyped = list;
    EXPECT_EQ(untyped->getElementClass(), zeListItem::getClassMetaSafe());
    EXPECT_EQ(back->getElementClass(), zeListItem::getClassMetaSafe());
    EXPECT_FALSE(untyped->accepts(other));
    EXPECT_TRUE(untyped->accepts(nullptr));

    auto item = makeItem(4);
    list->append(item);
    back->append(item);
    zeListItem* typed = list->get(0);
    EXPECT_EQ(typed->_key, 4);
    EXPECT_EQ(back->getLast(), item.get());
    // One reference from item and one from list; the bare list back adds none.
    EXPECT_EQ(item->getRefCount(), 2);
    EXPECT_EQ(list->sortedAddUnique(makeItem(4), byKey), -1);

    zeSmartPointer<zeObject> copy = list->createCopyRef(kZECopyDeep);
    EXPECT_TRUE(copy->isOfExactType(counted));
    EXPECT_TRUE(copy->isAlikeDeep(list));
}

} // namespace zeObjectListTest
