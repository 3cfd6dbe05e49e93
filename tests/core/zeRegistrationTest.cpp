/*
 * Checks how classes are registered and described at run time. Registering a class first brings in
 * its parent and its listed dependencies, then builds its fields and finally runs its
 * arkRegisterUser hook, which may replace a field, append one, name a concrete substitute or set
 * up class resources. The small classes here each use the hook for one of these, and the tests
 * read the outcome from the meta objects. Registration lasts for the whole process, so some tests
 * need classes that nothing has registered before them.
 */
#include <zesg/platform/core/zeInternalStringPool.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeRegistrationTest {

// What the user hooks saw, in order: "<class>:<field count when the hook ran>".
std::vector<std::string>& hookLog()
{
    static std::vector<std::string> log;
    return log;
}

void logHook(zeMetaObject* meta)
{
    hookLog().push_back(std::string(meta->getName()) + ":" + std::to_string(meta->getFieldCount()));
}

// A class only referred to by a field of another class.
class zeTestLeaf : public zeObject
{
    ZE_OBJECT(zeTestLeaf, zeObject)

public:
    static void arkRegisterUser() { logHook(_Meta); }
};
ZE_DEFINE_OBJECT(zeTestLeaf)

class zeTestBase : public zeNamedObject
{
    ZE_OBJECT(zeTestBase, zeNamedObject)

public:
    static void arkRegisterUser() { logHook(_Meta); }

#define zeTestBase_FIELDS(FIELD) FIELD(std::int32_t, level, .def(3))
    ZE_FIELDS(zeTestBase)
};
ZE_DEFINE_OBJECT(zeTestBase)
ZE_DEFINE_FIELDS(zeTestBase)

// Depends on zeTestLeaf through its field; changes the inherited default of _level.
class zeTestDerived : public zeTestBase
{
    ZE_OBJECT(zeTestDerived, zeTestBase)

public:
    // Gives this class another default for a field it inherits. The field is copied and the copy
    // changed, so zeTestBase keeps its own field with default 3 while zeTestDerived and its
    // subclasses start at 42. Changing the inherited field in place could alter the base class
    // too.
    static void arkRegisterUser()
    {
        logHook(_Meta);
        std::int32_t index = _Meta->getMetaFieldIndex("_level");
        zeSmartPointer<zeObject> copy = _Meta->getIndexedMetaField(index)->createCopyRef(kZECopyShallow);
        // The cast relies on a std::int32_t field being described by a zeIntMetaField.
        static_cast<zeIntMetaField*>(copy.get())->setDefault(42);
        _Meta->validateAndSetMetaField(index, static_cast<zeMetaField*>(copy.get()));
    }

#define zeTestDerived_FIELDS(FIELD) FIELD(zeSmartPointer<zeTestLeaf>, leaf)
    ZE_FIELDS(zeTestDerived)
};
// Lists zeTestLeaf as a dependency because the field leaf refers to it. This puts its hook ahead
// of the one of zeTestDerived in the log.
ZE_DEFINE_OBJECT(zeTestDerived, zeTestLeaf)
ZE_DEFINE_FIELDS(zeTestDerived)

class zeTestGrandChild : public zeTestDerived
{
    // Has no fields or changes of its own, so the 42 it starts with must come from the field
    // replaced in zeTestDerived.
    ZE_OBJECT(zeTestGrandChild, zeTestDerived)
};
ZE_DEFINE_OBJECT(zeTestGrandChild)

TEST(zeRegistration, ParentsAndDependenciesFirstHookAfterFields)
{
    // Needs zeTestBase, zeTestLeaf and zeTestDerived to be unregistered so far in this process:
    // hooks run once per registration, and the lazy meta object must not report itself registered
    // yet. A test that uses these classes must not run before this one.
    hookLog().clear();
    // Creates the meta object without registering the class, so the pointer can be handed out
    // before parents, fields and hook have been dealt with.
    zeMetaObject* lazy = zeTestDerived::getClassTypeLazy();
    EXPECT_FALSE(lazy->isRegistered());

    zeMetaObject* meta = zeTestDerived::getClassMetaSafe();
    EXPECT_EQ(meta, lazy) << "registration fills the lazily created meta object";
    EXPECT_TRUE(meta->isRegistered());
    EXPECT_TRUE(zeTestBase::getClassMeta()->isRegistered());
    // name, level (inherited) then leaf: the hook runs after the own fields exist.
    EXPECT_EQ(hookLog(), (std::vector<std::string>{"zeTestBase:2", "zeTestLeaf:0", "zeTestDerived:3"}));
    // Indices are given out in order of registration, so a parent has a smaller index than its
    // subclass.
    EXPECT_LT(zeTestBase::getClassMeta()->getClassIndex(), meta->getClassIndex());

    zeTestDerived::arkRegister();
    EXPECT_EQ(zeTestDerived::getClassMetaSafe(), meta);
    EXPECT_EQ(hookLog().size(), 3u) << "registering twice does nothing";
}

TEST(zeRegistration, ChangedInheritedDefault)
{
    zeSmartPointer<zeTestBase> base = zeTestBase::_instantiateRef();
    zeSmartPointer<zeTestDerived> derived = zeTestDerived::_instantiateRef();
    zeSmartPointer<zeTestGrandChild> grandChild = zeTestGrandChild::_instantiateRef();
    EXPECT_EQ(base->_level, 3);
    EXPECT_EQ(derived->_level, 42);
    EXPECT_EQ(grandChild->_level, 42) << "later subclasses inherit the replaced field";
    EXPECT_EQ(zeTestBase::k_level, zeTestBase::getClassMeta()->getMetaField("_level"));
}

TEST(zeRegistration, ReplacingFieldMustKeepNameAndKind)
{
    zeMetaObject* meta = zeTestBase::getClassMetaSafe();
    // The name field of zeNamedObject differs from _level in name as well as in kind, so it cannot
    // take its place. Code that reaches the field by index or through k_level could otherwise meet
    // a value of another type.
    zeSmartPointer<zeObject> other = zeNamedObject::k_name->createCopyRef(kZECopyShallow);
    EXPECT_EQ(meta->validateAndSetMetaField(meta->getMetaFieldIndex("_level"), static_cast<zeMetaField*>(other.get())), kFailure);
    // zeTestBase has 2 fields, the inherited name and its own level, so index 99 is out of range
    // and must be refused.
    EXPECT_EQ(meta->validateAndSetMetaField(99, zeTestBase::k_level), kFailure);
}

TEST(zeRegistration, TypeQueries)
{
    // getClassMetaSafe registers the class if needed. The searches by name and by index below
    // depend on that having happened.
    zeMetaObject* base = zeTestBase::getClassMetaSafe();
    zeMetaObject* derived = zeTestDerived::getClassMetaSafe();
    EXPECT_TRUE(derived->isOfType(base));
    EXPECT_FALSE(base->isOfType(derived));
    EXPECT_EQ(zeMetaObject::findType("zeTestDerived"), derived);
    EXPECT_EQ(zeMetaObject::findType("noSuchClass"), nullptr);
    EXPECT_EQ(zeMetaObject::getRegisteredClass(derived->getClassIndex()), derived);
    bool listed = false;
    // Searches the whole list and assumes no position, since other subclasses may be listed as
    // well.
    for (std::int32_t i = 0; i < base->getDerivedTypeCount(); ++i)
        listed = listed || base->getDerivedType(i) == derived;
    EXPECT_TRUE(listed);
    EXPECT_LT(base->nodeHandle, 0) << "node handles start unassigned";
}

TEST(zeRegistration, CastsFollowTheHierarchy)
{
    zeSmartPointer<zeTestDerived> derived = zeTestDerived::_instantiateRef();
    zeSmartPointer<zeTestBase> base = zeTestBase::_instantiateRef();
    EXPECT_EQ(zeTestBase::dynamicCast(static_cast<zeObject*>(nullptr)), nullptr);
    EXPECT_EQ(zeTestBase::dynamicCast(derived.get()), derived.get());
    // The object really is a zeTestBase, so casting it down yields null and not a pointer to
    // fields it does not have.
    EXPECT_EQ(zeTestDerived::dynamicCast(base.get()), nullptr);
    const zeObject* constDerived = derived.get();
    EXPECT_EQ(zeTestDerived::dynamicCast(constDerived), derived.get());
    EXPECT_TRUE(derived->isOfExactType(zeTestDerived::getClassMeta()));
    // The exact test refuses a base class, where isOfType accepts it.
    EXPECT_FALSE(derived->isOfExactType(zeTestBase::getClassMeta()));
}

// ---- abstract classes and their concrete substitute -----------------------------------------

class zeTestShape : public zeObject
{
    ZE_ABSTRACT_OBJECT(zeTestShape, zeObject)

public:
    // Only declared here: the body refers to zeTestBox, which must be complete first and itself
    // derives from this class.
    static void arkRegisterUser();

#define zeTestShape_FIELDS(FIELD) FIELD(float, size, .def(2.0f))
    ZE_FIELDS(zeTestShape)
};

class zeTestBox : public zeTestShape
{
    ZE_OBJECT(zeTestBox, zeTestShape)

public:
    // Records the class it is given, so the test can check that the argument arrives unchanged.
    void makeConcrete(zeMetaObject* storedClass) override { convertedFrom = storedClass; }
    zeMetaObject* convertedFrom = nullptr;
};

ZE_DEFINE_OBJECT(zeTestShape)
ZE_DEFINE_FIELDS(zeTestShape)
ZE_DEFINE_OBJECT(zeTestBox)

void zeTestShape::arkRegisterUser()
{
    // Passes the function and not its result. zeTestBox cannot finish registering before its
    // parent, and the parent is still busy registering while this hook runs.
    _Meta->setConcreteClass(&zeTestBox::getClassMetaSafe);
}

TEST(zeRegistration, AbstractClassCreatesItsConcreteSubstitute)
{
    // Asking the abstract class for an instance yields a zeTestBox, and size has the default 2.0
    // inherited from zeTestShape.
    zeSmartPointer<zeTestShape> shape = zeTestShape::_instantiateRef();
    ASSERT_NE(shape.get(), nullptr);
    EXPECT_TRUE(shape->isOfExactType(zeTestBox::getClassMeta()));
    EXPECT_EQ(shape->_size, 2.0f);
    EXPECT_TRUE(zeTestShape::getClassMeta()->isAbstract());
    EXPECT_EQ(zeTestShape::getClassMeta()->getConcreteClass(), zeTestBox::getClassMeta());
    auto* box = static_cast<zeTestBox*>(shape.get());
    box->makeConcrete(zeTestShape::getClassMeta());
    EXPECT_EQ(box->convertedFrom, zeTestShape::getClassMeta());
}

class zeTestAbstractAlone : public zeObject
{
    ZE_ABSTRACT_OBJECT(zeTestAbstractAlone, zeObject)
};
ZE_DEFINE_OBJECT(zeTestAbstractAlone)

TEST(zeRegistration, AbstractClassWithoutSubstituteCreatesNothing)
{
    // No substitute was set for this class, so the result is null. Code that instantiates a class
    // which may be abstract has to allow for that.
    EXPECT_EQ(zeTestAbstractAlone::_instantiate(), nullptr);
}

// ---- a run-time field appended by the user hook ------------------------------------------------

class zeTestGeometry : public zeObject
{
    ZE_OBJECT(zeTestGeometry, zeObject)

public:
    static void arkRegisterUser();
    // A plain member outside any field list, so reflection does not know it until the hook below
    // appends a field for it.
    zeSmartPointer<zeTestLeaf> _geoSet;
};
ZE_DEFINE_OBJECT(zeTestGeometry)

zeObjectRefMetaField* geoSetField = nullptr;

// Builds by hand what the field list does for other classes: create a meta field, bind it to a
// name and an accessor, describe its type and append it to the class. Binding and configuring come
// before appending, since the class validates the field when it takes it.
void zeTestGeometry::arkRegisterUser()
{
    // A later run of the hook leaves at once, so the global pointer is not overwritten and the
    // name is not appended again.
    if (geoSetField != nullptr)
        return;
    geoSetField = zeObjectRefMetaField::_instantiateFromPool(zeGetMemoryPool(kZEMemoryPoolMetaData));
    // The accessor turns an owner into the address of its _geoSet. Its static_cast is unchecked,
    // so the field must only be used with a zeTestGeometry or a subclass of it.
    geoSetField->bind(zeInternalStringPool::getDefault()->setString("_geoSet"),
                      [](zeObject* owner) -> void* { return &static_cast<zeTestGeometry*>(owner)->_geoSet; }, -1);
    // Tells the field the real type of the member, since the void pointer from the accessor
    // carries none.
    zeFieldTraits<zeSmartPointer<zeTestLeaf>>::configure(geoSetField);
    geoSetField->setPersistent(false);
    _Meta->appendRunTimeFieldAndValidate(geoSetField);
    // Drops the reference from creation. From here the class keeps the field alive, and
    // geoSetField is just an uncounted pointer to it.
    geoSetField->decrementRefCount();
}

TEST(zeRegistration, UserHookAppendsRunTimeField)
{
    zeMetaObject* meta = zeTestGeometry::getClassMetaSafe();
    ASSERT_EQ(meta->getFieldCount(), 1);
    EXPECT_EQ(meta->getMetaField("_geoSet"), geoSetField);
    EXPECT_FALSE(geoSetField->isPersistent());
    EXPECT_EQ(meta->appendRunTimeFieldAndValidate(geoSetField), kFailure) << "a name is appended once";

    zeSmartPointer<zeTestGeometry> geometry = zeTestGeometry::_instantiateRef();
    zeSmartPointer<zeTestLeaf> leaf = zeTestLeaf::_instantiateRef();
    EXPECT_EQ(geoSetField->set(geometry, leaf), kSuccess);
    EXPECT_EQ(geometry->_geoSet.get(), leaf.get());
    // Setting through the field counts like a direct assignment: the local pointer and the member
    // make 2.
    EXPECT_EQ(leaf->getRefCount(), 2);
    EXPECT_EQ(geoSetField->set(geometry, geometry), kFailure) << "wrong class is refused";
}

// ---- registration callbacks and class destructors ----------------------------------------------

std::vector<zeMetaObject*>& seenClasses()
{
    static std::vector<zeMetaObject*> seen;
    return seen;
}

void rememberClass(zeMetaObject* meta)
{
    seenClasses().push_back(meta);
}

class zeTestLate : public zeObject
{
    ZE_OBJECT(zeTestLate, zeObject)
};
ZE_DEFINE_OBJECT(zeTestLate)

class zeTestRegisteredByCallback : public zeObject
{
    ZE_OBJECT(zeTestRegisteredByCallback, zeObject)
};
ZE_DEFINE_OBJECT(zeTestRegisteredByCallback)

void registerDuringReplay(zeMetaObject* meta)
{
    // The first call registers another class in the middle of the replay, so the list being
    // replayed grows under it. Later calls find the class registered and do nothing.
    zeTestRegisteredByCallback::arkRegister();
    rememberClass(meta);
}

TEST(zeRegistration, ClassRegisteredDuringReplayIsCalledBackOnce)
{
    seenClasses().clear();
    // Registering a callback first replays the classes already known. The class added meanwhile
    // could be reported twice, once by its own registration and once when the replay reaches it;
    // the count of 1 rules that out.
    zeMetaObject::registerClassRegistrationCallback(registerDuringReplay);
    zeMetaObject::unregisterClassRegistrationCallback(registerDuringReplay);
    EXPECT_EQ(std::count(seenClasses().begin(), seenClasses().end(), zeTestRegisteredByCallback::getClassMeta()), 1);
}

TEST(zeRegistration, CallbacksAreReplayedThenCalledForNewClasses)
{
    // Makes sure at least one class is registered, so that front() below is not called on an empty
    // list.
    zeObject::arkRegister();
    seenClasses().clear();
    zeMetaObject::registerClassRegistrationCallback(rememberClass);
    EXPECT_EQ(static_cast<std::int32_t>(seenClasses().size()), zeMetaObject::getRegisteredClassCount());
    EXPECT_EQ(seenClasses().front(), zeMetaObject::getRegisteredClass(0));
    // No other test uses zeTestLate, so this is its first registration and the callback has to see
    // it.
    zeTestLate::arkRegister();
    EXPECT_EQ(seenClasses().back(), zeTestLate::getClassMeta());
    // Left installed, the callback would go on collecting classes registered by later tests.
    zeMetaObject::unregisterClassRegistrationCallback(rememberClass);
}

// Holds one zeTestLeaf for the class as a whole: the hook creates it and the class destructor
// drops it. In the test below, unregistering therefore lowers the number of leaves by exactly 1,
// and the next getClassMetaSafe registers the class again, which runs the hook and makes a new
// leaf.
class zeTestWithClassResources : public zeObject
{
    ZE_OBJECT(zeTestWithClassResources, zeObject)

public:
    static void arkRegisterUser()
    {
        shared = zeTestLeaf::_instantiateRef();
        // Without this the static pointer would keep its leaf after the classes are unregistered.
        _Meta->registerClassDestructor(&userUnregister);
    }
    static void userUnregister() { shared = nullptr; }
    static inline zeSmartPointer<zeTestLeaf> shared;
};
ZE_DEFINE_OBJECT(zeTestWithClassResources)

TEST(zeRegistration, UnregisteringRunsClassDestructors)
{
    // Unregistering touches every class of the process: do it in a child process.
    EXPECT_EXIT(
        {
            zeTestWithClassResources::arkRegister();
            std::int64_t leaves = zeTestLeaf::getClassMeta()->getInstanceCount(false);
            zeArkUnregisterAll();
            bool released = zeTestWithClassResources::shared.get() == nullptr &&
                            zeTestLeaf::getClassMeta()->getInstanceCount(false) == leaves - 1;
            bool again = zeTestWithClassResources::getClassMetaSafe()->isRegistered() &&
                         zeTestWithClassResources::shared.get() != nullptr;
            zeTestWithClassResources::shared = nullptr;
            std::exit(released && again ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace zeRegistrationTest
