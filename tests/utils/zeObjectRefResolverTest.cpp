/*
 * Checks how an object reference resolver finds its object on demand, keeps it and behaves when
 * copied or stored. A test resolver searches a static table by name and counts its searches, which
 * tells a kept result from a new search. The base class calls the overridden search from resolve
 * while nothing is resolved yet, and the search hands its result back through setResolvedObject.
 * The fixture fills the table before each test and empties it afterwards.
 */
#include <zesg/platform/utils/zeObjectRefResolver.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qel::Utils {

// Resolves a name among the objects of a fixed table, counting its searches.
class zeTestNameResolver : public zeObjectRefResolver
{
    ZE_OBJECT(zeTestNameResolver, zeObjectRefResolver)

public:
    // Static, so a resolver created by the file reader finds the same objects without being handed
    // them. The entries are bare pointers, and the fixture owns what they point to.
    static std::vector<Core::zeNamedObject*>& table()
    {
        static std::vector<Core::zeNamedObject*> objects;
        return objects;
    }

    bool resolveObject(Core::zeObject*, Core::zeMetaField*) override
    {
        ++searches;
        // Clearing first is what makes a failed search forget the object of an earlier one.
        setResolvedObject(nullptr);
        // Unnamed objects are passed over before strcmp, which must not get a null. The loop does
        // not stop at a match, so with duplicate names the last one in the table wins.
        for (Core::zeNamedObject* object : table())
            if (object->getName() != nullptr && std::strcmp(object->getName(), _name.c_str()) == 0)
                setResolvedObject(object);
        return getResolvedObject() != nullptr;
    }

    // Not a field, so it is no part of what a file stores.
    int searches = 0;

// The name is the one thing this class adds to a file; it is enough to search again after reading.
#define zeTestNameResolver_FIELDS(FIELD) FIELD(Core::zeStringRef, name)
    ZE_FIELDS(zeTestNameResolver)
};
ZE_DEFINE_OBJECT(zeTestNameResolver)
ZE_DEFINE_FIELDS(zeTestNameResolver)

namespace {

class ObjectRefResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        target->setName("lamp");
        zeTestNameResolver::table() = {target.get()};
    }
    // Runs before the fixture releases the target, so the static table does not keep a dangling
    // pointer between tests.
    void TearDown() override { zeTestNameResolver::table().clear(); }

    zeSmartPointer<Core::zeNamedObject> target = Core::zeNamedObject::_instantiateRef();
};

TEST_F(ObjectRefResolverTest, ResolvesOnDemandOnce)
{
    zeSmartPointer<zeTestNameResolver> resolver = zeTestNameResolver::_instantiateRef();
    resolver->_name = Core::zeStringRef("lamp");
    EXPECT_EQ(resolver->getResolvedObject(), nullptr);
    EXPECT_EQ(resolver->resolve(nullptr, nullptr), target.get());
    EXPECT_EQ(resolver->resolve(nullptr, nullptr), target.get());
    EXPECT_EQ(resolver->searches, 1) << "a resolved object is kept";
    // One reference is the fixture's, the other the resolver's.
    EXPECT_EQ(target->getRefCount(), 2) << "and held with a reference";

    // Changing the name does not start a search or drop the kept object; calling resolveObject
    // directly forces the new search.
    resolver->_name = Core::zeStringRef("chair");
    EXPECT_FALSE(resolver->resolveObject(nullptr, nullptr));
    EXPECT_EQ(resolver->getResolvedObject(), nullptr) << "a failed search clears the old object";
    EXPECT_EQ(resolver->resolve(nullptr, nullptr), nullptr);
    EXPECT_EQ(resolver->resolve(nullptr, nullptr), nullptr);
    // One search for the lamp, one forced search for the chair, and one for each of the two failed
    // resolve calls make 4.
    EXPECT_EQ(resolver->searches, 4) << "a failure is tried again";
}

TEST_F(ObjectRefResolverTest, CopiesShareTheObjectAndFilesStoreOnlyTheName)
{
    zeSmartPointer<zeTestNameResolver> resolver = zeTestNameResolver::_instantiateRef();
    resolver->_name = Core::zeStringRef("lamp");
    resolver->resolve(nullptr, nullptr);

    zeSmartPointer<Core::zeObject> copy;
    copy.adopt(resolver->createCopy(Core::kZECopyDeep));
    EXPECT_EQ(zeTestNameResolver::dynamicCast(copy.get())->getResolvedObject(), target.get())
        << "even a deep copy shares the resolved object";

    Core::zeZEBContents written;
    written.entries.push_back({Core::zeStringRef("resolver"), resolver.get()});
    std::vector<std::uint8_t> bytes;
    Core::zeZEBWriter().writeToMemory(written, bytes);
    Core::zeZEBContents read;
    ASSERT_EQ(Core::zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "resolver.zeb", read), kSuccess);
    auto* readResolver = zeTestNameResolver::dynamicCast(read.entries.at(0).object.get());
    ASSERT_NE(readResolver, nullptr);
    // The resolver was written with its object resolved, yet it comes back unresolved and finds
    // the lamp by its stored name on the next call.
    EXPECT_EQ(readResolver->getResolvedObject(), nullptr);
    EXPECT_EQ(readResolver->resolve(nullptr, nullptr), target.get());
}

} // namespace
} // namespace Qel::Utils
