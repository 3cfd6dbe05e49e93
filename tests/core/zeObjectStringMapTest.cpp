/*
 * Checks a map from names to reference-counted objects from the outside: which object a name
 * yields, in what order entries are listed and how many references the map holds. makeMap and
 * makeObject hand a test fresh objects with one owner, so an expected count is that owner plus the
 * entries holding the object. The last test grows the name block directly and then calls
 * postFileRead, the way a reader that met damaged data would.
 */
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeObjectStringMap.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeObjectStringMapTest {

zeSmartPointer<zeObjectStringMap> makeMap()
{
    // adopt takes over the one reference a new instance starts with, so the returned pointer is
    // the sole owner and counts in the tests start at 1.
    zeSmartPointer<zeObjectStringMap> map;
    map.adopt(zeObjectStringMap::_instantiate());
    return map;
}

zeSmartPointer<zeNamedObject> makeObject(const char* name)
{
    zeSmartPointer<zeNamedObject> object;
    object.adopt(zeNamedObject::_instantiate());
    object->setName(name);
    return object;
}

std::vector<std::string> namesOf(const zeObjectStringMap* map)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < map->getCount(); ++i)
        names.emplace_back(map->getName(i));
    return names;
}

TEST(zeObjectStringMap, EntriesByNameHoldOneReferenceEach)
{
    auto a = makeObject("a");
    auto b = makeObject("b");
    {
        auto map = makeMap();
        EXPECT_EQ(map->set("shader.asd", a), kSuccess);
        EXPECT_EQ(map->add("text.txt", b), kSuccess);
        EXPECT_EQ(map->add("shader.asd", b), kFailure);
        EXPECT_EQ(map->find("shader.asd"), a.get());
        // The local pointer and the entry hold one reference each. The add refused for a taken
        // name took none, so b is at 2 and not 3.
        EXPECT_EQ(a->getRefCount(), 2);
        EXPECT_EQ(b->getRefCount(), 2);

        EXPECT_EQ(map->set("shader.asd", b), kSuccess); // replaces
        EXPECT_EQ(a->getRefCount(), 1);
        // Both entries now hold b besides its local pointer: 1 + 2 = 3.
        EXPECT_EQ(b->getRefCount(), 3);
        EXPECT_EQ(namesOf(map), (std::vector<std::string>{"shader.asd", "text.txt"}));
        EXPECT_EQ(map->getObject(1), b.get());

        EXPECT_EQ(map->remove("shader.asd"), kSuccess);
        EXPECT_EQ(map->remove("shader.asd"), kFailure);
        EXPECT_EQ(map->find("shader.asd"), nullptr);
        // Removing entry 0 moves the later entry down from index 1 to 0, so an index kept across a
        // remove goes stale.
        EXPECT_EQ(map->findIndex("text.txt"), 0);
        EXPECT_EQ(b->getRefCount(), 2);

        // Still in the map at the end of the scope, so the counts of 1 below show that destroying
        // the map releases its entries.
        map->set("again", a);
    }
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
}

TEST(zeObjectStringMap, RejectsMissingNamesAndObjects)
{
    auto map = makeMap();
    auto a = makeObject("a");
    const zeResult results[] = {map->set(nullptr, a), map->set("", a), map->set("x", nullptr),
                                map->add(nullptr, a), map->add("x", nullptr)};
    for (zeResult result : results)
        EXPECT_EQ(result, kFailure);
    EXPECT_EQ(map->getCount(), 0);
    EXPECT_EQ(map->find(nullptr), nullptr);
    map->set("x", a);
    // Setting null is refused and does not act as a removal: the entry stored before stays.
    EXPECT_EQ(map->set("x", nullptr), kFailure);
    EXPECT_EQ(map->find("x"), a.get());
    map->removeAll();
    EXPECT_EQ(map->getCount(), 0);
    EXPECT_EQ(a->getRefCount(), 1);
}

TEST(zeObjectStringMap, DeepCopyCopiesTheObjects)
{
    auto map = makeMap();
    map->set("a", makeObject("first"));
    zeSmartPointer<zeObject> copy = map->createCopyRef(kZECopyDeep);
    auto* copied = static_cast<zeObjectStringMap*>(copy.get());
    ASSERT_NE(copied->find("a"), nullptr);
    EXPECT_NE(copied->find("a"), map->find("a"));
    EXPECT_STREQ(static_cast<zeNamedObject*>(copied->find("a"))->getName(), "first");
    EXPECT_TRUE(copied->isAlikeDeep(map));
    EXPECT_FALSE(copied->isAlikeShallow(map));
}

// A reader fills the fields with whatever a file holds, then calls postFileRead.
TEST(zeObjectStringMap, DamagedBlocksKeepOnlyWholeEntries)
{
    auto map = makeMap();
    map->set("a", makeObject("a"));
    map->set("b", makeObject("b"));
    ASSERT_EQ(zeObjectStringMap::k_names->reallocateFieldMemory(map, 3), kSuccess);
    // The third name has no object to go with it, so it does not count as an entry and cannot be
    // found.
    map->_names[2] = zeStringRef("c");
    EXPECT_EQ(map->getCount(), 2);
    EXPECT_EQ(map->find("c"), nullptr);
    // Cuts the name block back to the 2 whole entries, so the next set appends c as the third.
    map->postFileRead();
    EXPECT_EQ(map->_names.count(), 2);
    EXPECT_EQ(map->set("c", makeObject("c")), kSuccess);
    EXPECT_EQ(namesOf(map), (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace zeObjectStringMapTest
