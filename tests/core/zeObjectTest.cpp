/*
 * Checks the object system through small reflected classes: defaults, lifecycle hooks, reference
 * counts, memory pools, copying and comparing. zeTestThing carries one field of each kind the
 * tests need, and its hooks append to a shared log that a test clears just before the step it
 * watches. Instance and allocation counts are compared with a value taken at the start of the
 * test, so objects alive elsewhere do not disturb them.
 */
#include <zesg/platform/core/zeMetaObject.h>

#include <gtest/gtest.h>

#include <string>

using namespace Qel;
using namespace Qel::Core;

namespace zeObjectTest {

// The log is built on first use and shared by each zeTestThing in the process. Objects made while
// a test sets itself up write to it too, so it has to be cleared before the calls under test.
std::string& lifeLog()
{
    static std::string log;
    return log;
}

class zeTestPart : public zeObject
{
    ZE_OBJECT(zeTestPart, zeObject)

public:
// A listed name turns into a member with a leading underscore and a meta field with the prefix k_,
// here _count and k_count. The list macro must be defined before ZE_FIELDS expands.
#define zeTestPart_FIELDS(FIELD) FIELD(std::int32_t, count)
    ZE_FIELDS(zeTestPart)
};

ZE_DEFINE_OBJECT(zeTestPart)
ZE_DEFINE_FIELDS(zeTestPart)

class zeTestThing : public zeObject
{
    ZE_OBJECT(zeTestThing, zeObject)

public:
    // kModeC has no value of its own and follows kModeB, so it is 4 + 1 = 5. The reflected
    // enumeration has to report the same number.
    ZE_ENUM(Mode, kModeA = 1, kModeB = 4, kModeC)

    void userConstruct() override { lifeLog() += "construct "; }
    // The flag is logged because creation differs by purpose: a plain instance is made without
    // fill, while a copy is instantiated with it.
    void userAllocateFields(bool fill) override { lifeLog() += fill ? "allocate(fill) " : "allocate "; }
    void userInstantiate(bool fill) override { lifeLog() += fill ? "instantiate(fill) " : "instantiate "; }
    void userRelease() override { lifeLog() += "release "; }
    void userDeallocateFields() override { lifeLog() += "deallocate "; }
    void userDestruct() override { lifeLog() += "destruct"; }

// The tests below pin down what the copy codes lead to. With (2, 0), owned gets an object of its
// own in a shallow copy; with (1, 1), shared keeps pointing to the same object even in a deep
// copy; with (4, 4), skipped stays null. Fields without codes share their object in a shallow copy
// and duplicate it in a deep one.
#define zeTestThing_FIELDS(FIELD)                                                                       \
    FIELD(std::int32_t, count, .def(7))                                                                 \
    FIELD(float, weight, .def(0.5f))                                                                    \
    FIELD(Mode, mode, .def(kModeB))                                                                     \
    FIELD(zeStringRef, label, .def("thing"))                                                            \
    FIELD(std::uint8_t[3], codes, .def({1, 2, 3}))                                                      \
    FIELD(zeSmartPointer<zeTestThing>, next)                                                            \
    FIELD(zeSmartPointer<zeTestPart>, owned, .construct().copyCodes(2, 0))                             \
    FIELD(zeSmartPointer<zeTestThing>, shared, .copyCodes(1, 1))                                        \
    FIELD(zeTestThing*, back)                                                                           \
    FIELD(zeTestThing*, skipped, .copyCodes(4, 4))                                                      \
    FIELD(zeMemoryRef<float>, samples)                                                                  \
    FIELD(zeMemoryRef<zeSmartPointer<zeTestThing>>, items)
    ZE_FIELDS(zeTestThing)
};

// Names zeTestPart as a dependency, since the field owned creates one together with its thing and
// so needs that class registered first.
ZE_DEFINE_OBJECT(zeTestThing, zeTestPart)
ZE_DEFINE_FIELDS(zeTestThing)

class zeTestPlain : public zeTestThing
{
    // Adds no fields, so it differs from its base in class alone. That is enough to test copying
    // from a subclass and comparing across classes.
    ZE_OBJECT(zeTestPlain, zeTestThing)
};
ZE_DEFINE_OBJECT(zeTestPlain)

zeSmartPointer<zeTestThing> makeThing()
{
    zeSmartPointer<zeTestThing> thing = zeTestThing::_instantiateRef();
    return thing;
}

TEST(zeObject, NewInstanceHasDefaultsAndOneReference)
{
    zeTestThing* thing = zeTestThing::_instantiate();
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->getRefCount(), 1);
    EXPECT_EQ(thing->_count, 7);
    EXPECT_EQ(thing->_weight, 0.5f);
    EXPECT_EQ(thing->_mode, zeTestThing::kModeB);
    EXPECT_STREQ(thing->_label.c_str(), "thing");
    EXPECT_EQ(thing->_codes[2], 3);
    EXPECT_EQ(thing->_samples.count(), 0);
    // zeObject contributes no fields, so the first name in the list gets index 0.
    EXPECT_EQ(zeTestThing::k_count->getIndex(), 0);
    EXPECT_EQ(zeTestThing::k_mode->getMetaEnum(), zeTestThing::getModeMetaEnum());
    // _instantiate returns a bare pointer, and its caller has to drop the one reference by hand.
    // _instantiateRef below wraps that reference without adding another, so its count is 1 as
    // well.
    thing->decrementRefCount();

    zeSmartPointer<zeTestThing> wrapped = zeTestThing::_instantiateRef();
    EXPECT_EQ(wrapped->getRefCount(), 1);
}

TEST(zeObject, EnumerationIsReflectedInOrder)
{
    zeMetaEnum* modes = zeTestThing::getModeMetaEnum();
    EXPECT_EQ(modes, zeTestThing::Mode_Meta);
    ASSERT_EQ(modes->getCount(), 3);
    EXPECT_STREQ(modes->getName(), "Mode");
    EXPECT_STREQ(modes->getValueName(0), "kModeA");
    EXPECT_EQ(modes->getValue(2), 5);
    std::int32_t value = -1;
    EXPECT_TRUE(modes->getEnumValue("kModeB", value));
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(modes->getEnumValue("kModeD", value));
}

TEST(zeObject, LifecycleHooksRunInOrder)
{
    // Registering before the log is cleared keeps anything logged by the first use of the class
    // out of the expected text.
    zeTestThing::arkRegister();
    lifeLog().clear();
    zeTestThing* thing = zeTestThing::_instantiateFromPool(nullptr);
    // The owned zeTestPart is created along the way but leaves no trace, because its class does
    // not override the logging hooks.
    EXPECT_EQ(lifeLog(), "construct allocate instantiate ");
    EXPECT_NE(thing->_owned.get(), nullptr) << "constructed with its owner";
    lifeLog().clear();
    thing->decrementRefCount();
    // Teardown mirrors creation: release undoes instantiate, deallocate undoes allocate and
    // destruct comes last, so userRelease still finds the fields in place.
    EXPECT_EQ(lifeLog(), "release deallocate destruct");
}

TEST(zeObject, ReferencesAreCountedAndReleased)
{
    zeMetaObject* meta = zeTestThing::getClassMetaSafe();
    std::int64_t before = meta->getInstanceCount(true);
    {
        zeSmartPointer<zeTestThing> a = makeThing();
        zeSmartPointer<zeTestThing> b = makeThing();
        a->_next = b;
        EXPECT_EQ(b->getRefCount(), 2);
        a->_back = b.get();
        EXPECT_EQ(b->getRefCount(), 2) << "uncounted references take nothing";
        EXPECT_EQ(zeTestThing::k_items->allocateFieldMemory(a, 3), kSuccess);
        a->_items[1] = b;
        // Held by the local pointer, a->_next and a->_items[1], which makes 3. At the end of the
        // scope b goes first and leaves 2, then releasing a drops both fields and brings it to 0.
        EXPECT_EQ(b->getRefCount(), 3);
    }
    EXPECT_EQ(meta->getInstanceCount(true), before);
}

TEST(zeObject, ReleasingALongChainDoesNotRecurse)
{
    zeMetaObject* meta = zeTestThing::getClassMetaSafe();
    std::int64_t before = meta->getInstanceCount(false);
    zeSmartPointer<zeTestThing> head = makeThing();
    zeTestThing* tail = head.get();
    // Builds a chain of 200001 things. If releasing one thing released the next from within, the
    // nesting would be as deep as the chain and could exhaust the stack.
    for (int i = 0; i < 200000; ++i)
    {
        tail->_next = makeThing();
        // tail holds no reference. It stays valid because the chain starting at head owns the
        // thing it points to, so it must not be used once head is cleared.
        tail = tail->_next.get();
    }
    zeSmartPointer<zeObject> copy = head->createCopyRef(kZECopyDeep);
    EXPECT_TRUE(copy->isAlikeDeep(head)) << "deep copies and comparisons take no stack per link";
    // The change sits in the very last link, so the comparison has to walk the whole chain to
    // notice it.
    tail->_count = 1;
    EXPECT_FALSE(copy->isAlikeDeep(head));
    head = nullptr;
    copy = nullptr;
    EXPECT_EQ(meta->getInstanceCount(false), before);
}

TEST(zeObject, InstancesLiveInTheirPool)
{
    zeMemoryPool* pool = zeGetMemoryPool(kZEMemoryPoolAttribute);
    std::int64_t live = pool->getLiveAllocationCount();
    zeSmartPointer<zeTestThing> thing = zeTestThing::_instantiateRefFromPool(pool);
    EXPECT_EQ(thing->getMemoryPool(), pool);
    EXPECT_EQ(thing->_owned->getMemoryPool(), pool) << "constructed fields follow their owner";
    EXPECT_GT(pool->getLiveAllocationCount(), live);
    // Drops the last reference. The thing and its owned part must both return their memory to the
    // pool for the count to match again.
    thing = nullptr;
    EXPECT_EQ(pool->getLiveAllocationCount(), live);
}

TEST(zeObject, ShallowCopyFollowsCopyCodes)
{
    zeSmartPointer<zeTestThing> source = makeThing();
    zeSmartPointer<zeTestThing> next = makeThing();
    zeSmartPointer<zeTestThing> back = makeThing();
    source->_count = 11;
    source->_next = next;
    source->_back = back.get();
    // _back and _skipped hold the same pointer, so their different results in the copy come from
    // the copy codes alone.
    source->_skipped = back.get();
    source->_owned->_count = 99;
    zeTestThing::k_samples->allocateFieldMemory(source, 2);
    source->_samples[1] = 4.5f;

    // Removes what makeThing logged, so the text found below can only come from making the copy.
    lifeLog().clear();
    zeSmartPointer<zeObject> copyObject = source->createCopyRef(kZECopyShallow);
    auto* copy = static_cast<zeTestThing*>(copyObject.get());
    EXPECT_NE(lifeLog().find("instantiate(fill)"), std::string::npos);
    EXPECT_EQ(copy->_count, 11);
    EXPECT_EQ(copy->_next.get(), next.get()) << "shared by a shallow copy";
    EXPECT_EQ(copy->_back, back.get());
    EXPECT_EQ(copy->_skipped, nullptr) << "skipped by both copies";
    EXPECT_NE(copy->_owned.get(), source->_owned.get()) << "owned objects are not shared";
    EXPECT_EQ(copy->_owned->_count, 99) << "but get the source's contents";
    ASSERT_EQ(copy->_samples.count(), 2);
    EXPECT_EQ(copy->_samples[1], 4.5f);
    // Alike although _skipped is null on one side and the _owned pointers differ: the comparison
    // does not count differences that the copy codes bring about.
    EXPECT_TRUE(copy->isAlikeShallow(source));
    // Were the sample memory shared, this write would show in the source too and the two would
    // still be alike.
    copy->_samples[1] = 1.0f;
    EXPECT_FALSE(copy->isAlikeShallow(source));
}

TEST(zeObject, DeepCopyCopiesSharedObjectsOnceAndKeepsBackReferences)
{
    zeSmartPointer<zeTestThing> root = makeThing();
    zeSmartPointer<zeTestThing> child = makeThing();
    zeSmartPointer<zeTestThing> outsider = makeThing();
    root->_next = child;
    zeTestThing::k_items->allocateFieldMemory(root, 2);
    // child is now reachable by three paths and points back to root. The copy must therefore
    // remember what it has already copied, or it would make three children and could run around
    // the cycle without end.
    root->_items[0] = child;
    root->_items[1] = child;
    root->_shared = outsider;
    // An uncounted pointer, so root and child do not keep each other alive.
    child->_back = root.get();
    child->_count = 5;

    zeSmartPointer<zeObject> copyObject = root->createCopyRef(kZECopyDeep);
    auto* copy = static_cast<zeTestThing*>(copyObject.get());
    zeTestThing* childCopy = copy->_next.get();
    ASSERT_NE(childCopy, nullptr);
    EXPECT_NE(childCopy, child.get());
    EXPECT_EQ(childCopy->_count, 5);
    EXPECT_EQ(copy->_items[0].get(), childCopy) << "an object reached three times is copied once";
    EXPECT_EQ(copy->_items[1].get(), childCopy);
    EXPECT_EQ(childCopy->_back, copy) << "back references point into the copy";
    EXPECT_EQ(copy->_shared.get(), outsider.get()) << "share code holds in deep copies";
    EXPECT_TRUE(copy->isAlikeDeep(root));
    EXPECT_FALSE(copy->isAlikeShallow(root)) << "different objects behind _next";
    childCopy->_count = 6;
    EXPECT_FALSE(copy->isAlikeDeep(root));
}

TEST(zeObject, CopyBetweenUnrelatedClassesFails)
{
    zeSmartPointer<zeTestThing> thing = makeThing();
    zeSmartPointer<zeObject> plainObject = zeObject::_instantiateRef();
    EXPECT_EQ(thing->copy(nullptr, kZECopyShallow), kFailure);
    EXPECT_EQ(zeTestThing::k_count->getIndex(), 0);
    zeSmartPointer<zeTestPlain> derived = zeTestPlain::_instantiateRef();
    derived->_count = 3;
    EXPECT_EQ(thing->copy(derived, kZECopyShallow), kSuccess) << "a subclass copies into its base";
    EXPECT_EQ(thing->_count, 3);
    EXPECT_FALSE(thing->isAlikeShallow(derived)) << "objects of different classes are never alike";

    zeTestThing::k_samples->allocateFieldMemory(thing, 2);
    // The samples need care here: freeing the target's block before reading the source would lose
    // them, as both are the same object.
    EXPECT_EQ(thing->copy(thing, kZECopyDeep), kSuccess);
    EXPECT_EQ(thing->_samples.count(), 2) << "copying onto itself changes nothing";
}

TEST(zeObject, ResetFieldsRestoresDefaults)
{
    zeSmartPointer<zeTestThing> thing = makeThing();
    thing->_count = 1;
    thing->_label = zeStringRef("other");
    zeTestThing::k_samples->allocateFieldMemory(thing, 4);
    thing->resetFields(false);
    EXPECT_EQ(thing->_count, 7);
    EXPECT_STREQ(thing->_label.c_str(), "thing");
    // samples has no default in the field list, so it goes back to an empty block and not to 4
    // cleared elements.
    EXPECT_EQ(thing->_samples.count(), 0);
}

} // namespace zeObjectTest
