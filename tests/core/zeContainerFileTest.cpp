/*
 * Checks that the core containers survive being written to memory and read back. The first test
 * fills one container of each kind through its methods and compares what comes back, including
 * shared objects, nulls and data that is not stored. The second damages the fields before writing,
 * so that sizes and contents disagree, and expects the reader to hand back repaired containers. In
 * both, add creates the entries and entry fetches them again by position, so the order of the add
 * calls fixes the indices used later.
 */
#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeNonRefCountedObjectList.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeObjectPool.h>
#include <zesg/platform/core/zeObjectStringMap.h>
#include <zesg/platform/core/zeStringObj.h>
#include <zesg/platform/core/zeStringRefList.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeContainerFileTest {

// Creates an object as a named entry and returns a borrowed pointer to it. The entry holds the
// reference, so the pointer is good as long as contents keeps the entry.
template <class T>
T* add(zeZEBContents& contents, const char* name)
{
    zeSmartPointer<zeObject> object;
    object.adopt(T::_instantiate());
    contents.entries.push_back({zeStringRef(name), object});
    return static_cast<T*>(object.get());
}

// Returns a new object as a raw pointer; the caller has to adopt it into a smart pointer.
zeNamedObject* named(const char* name)
{
    zeNamedObject* object = zeNamedObject::_instantiate();
    object->setName(name);
    return object;
}

// Returns null both for an index past the end and for an object of another class, so one null
// check after the call covers both.
template <class T>
T* entry(const zeZEBContents& contents, std::size_t index)
{
    return index < contents.entries.size() ? T::dynamicCast(contents.entries[index].object.get()) : nullptr;
}

// The byte buffer is gone when this returns, so the contents read must not depend on it.
zeResult writeAndRead(const zeZEBContents& written, zeZEBContents& read)
{
    std::vector<std::uint8_t> bytes;
    zeZEBWriter().writeToMemory(written, bytes);
    return zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "containers", read);
}

TEST(zeContainerFiles, EveryContainerReadsBackAsWritten)
{
    zeZEBContents written;
    auto* objects = add<zeObjectList>(written, "objects");
    zeSmartPointer<zeNamedObject> shared;
    shared.adopt(named("shared"));
    // The same object goes in twice with a null between, to show that both identity and empty
    // slots are kept.
    objects->append(shared);
    objects->append(nullptr);
    objects->append(shared);
    auto* back = add<zeNonRefCountedObjectList>(written, "back");
    back->append(shared);
    auto* ints = add<zeIntList>(written, "ints");
    for (std::int32_t value : {3, -1, 70000})
        ints->append(value);
    auto* words = add<zeStringRefList>(written, "words");
    words->append(zeStringRef("arm"));
    words->append(zeStringRef());
    auto* pointers = add<zePointerList>(written, "pointers");
    // An address means nothing to another process, so this element is expected to be missing after
    // reading.
    pointers->append(&written);
    auto* mask = add<zeBitMask>(written, "mask");
    mask->setBit(3);
    mask->setBit(40);
    auto* map = add<zeObjectStringMap>(written, "map");
    zeSmartPointer<zeStringObj> text;
    text.adopt(zeStringObj::_instantiate());
    text->set("file text");
    map->set("a.txt", text);
    auto* pool = add<zeObjectPool>(written, "pool");
    pool->setGrowthStep(5);
    pool->setPoolCapacityByMeta(zeNamedObject::getClassMetaSafe(), 2);

    zeZEBContents read;
    ASSERT_EQ(writeAndRead(written, read), kSuccess);
    ASSERT_EQ(read.entries.size(), written.entries.size());

    auto* readObjects = entry<zeObjectList>(read, 0);
    ASSERT_NE(readObjects, nullptr);
    ASSERT_EQ(readObjects->getCount(), 3);
    EXPECT_STREQ(static_cast<zeNamedObject*>(readObjects->get(0))->getName(), "shared");
    EXPECT_EQ(readObjects->get(1), nullptr);
    EXPECT_EQ(readObjects->get(2), readObjects->get(0)); // stored once
    // One reference for each of the two slots in this list. The list that does not count
    // references adds none, and the reader keeps none for itself.
    EXPECT_EQ(readObjects->get(0)->getRefCount(), 2);

    auto* readBack = entry<zeNonRefCountedObjectList>(read, 1);
    ASSERT_NE(readBack, nullptr);
    ASSERT_EQ(readBack->getCount(), 1);
    // A reference from one entry into another leads to the same object, not to a second copy.
    EXPECT_EQ(readBack->get(0), readObjects->get(0));

    auto* readInts = entry<zeIntList>(read, 2);
    ASSERT_NE(readInts, nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(readInts->getArray(), readInts->getArray() + readInts->getCount()),
              (std::vector<std::int32_t>{3, -1, 70000}));

    auto* readWords = entry<zeStringRefList>(read, 3);
    ASSERT_NE(readWords, nullptr);
    ASSERT_EQ(readWords->getCount(), 2);
    EXPECT_EQ(readWords->get(0), zeStringRef("arm"));
    // A null string comes back as null rather than as an empty text.
    EXPECT_TRUE(readWords->get(1).isNull());

    auto* readPointers = entry<zePointerList>(read, 4);
    ASSERT_NE(readPointers, nullptr);
    EXPECT_EQ(readPointers->getCount(), 0);
    // The data is not stored, but the element size is in place, so the list can be used at once.
    EXPECT_EQ(readPointers->getElementSize(), static_cast<std::int32_t>(sizeof(void*)));

    auto* readMask = entry<zeBitMask>(read, 5);
    ASSERT_NE(readMask, nullptr);
    EXPECT_TRUE(readMask->isAlikeShallow(mask));

    auto* readMap = entry<zeObjectStringMap>(read, 6);
    ASSERT_NE(readMap, nullptr);
    auto* readText = zeStringObj::dynamicCast(readMap->find("a.txt"));
    ASSERT_NE(readText, nullptr);
    EXPECT_STREQ(readText->get(), "file text");

    auto* readPool = entry<zeObjectPool>(read, 7);
    ASSERT_NE(readPool, nullptr);
    // The growth step is stored; the items and their class are not, so the pool comes back empty.
    EXPECT_EQ(readPool->getGrowthStep(), 5);
    EXPECT_EQ(readPool->getItemCount(), 0);
    EXPECT_EQ(readPool->getItemClass(), nullptr);
}

// Files written by another program may hold any sizes; reading them gives consistent containers.
TEST(zeContainerFiles, DamagedContainersAreRepairedWhenRead)
{
    zeZEBContents written;
    auto* ints = add<zeIntList>(written, "ints");
    // Seven bytes hold one whole int and three bytes over, and the element size of 3 set below
    // fits neither the type nor the data. After reading, the size is 4 and the three odd bytes are
    // gone.
    ASSERT_EQ(zeDataList::k_data->allocateFieldMemory(ints, 7), kSuccess);
    ints->_elementSize = 3;
    auto* text = add<zeStringObj>(written, "text");
    // Two characters fill the field, which leaves no room for a terminator; reading has to supply
    // one before get can return the text.
    ASSERT_EQ(zeStringObj::k_text->allocateFieldMemory(text, 2), kSuccess);
    text->_text[0] = 'o';
    text->_text[1] = 'k';
    auto* mask = add<zeBitMask>(written, "mask");
    ASSERT_EQ(zeBitMask::k_words->allocateFieldMemory(mask, 1), kSuccess);
    mask->_words[0] = 0xFFFFFFFFu;
    // One word holds 32 bits, so the count of 1000 is cut down to that.
    mask->_bitCount = 1000;
    auto* map = add<zeObjectStringMap>(written, "map");
    zeSmartPointer<zeObject> kept = zeObject::_instantiateRef();
    map->set("kept", kept);
    // Grows the names alone, so the second name has no object to go with it. The repair drops it
    // and keeps the complete pair.
    ASSERT_EQ(zeObjectStringMap::k_names->reallocateFieldMemory(map, 2), kSuccess);

    zeZEBContents read;
    ASSERT_EQ(writeAndRead(written, read), kSuccess);
    auto* readInts = entry<zeIntList>(read, 0);
    ASSERT_NE(readInts, nullptr);
    EXPECT_EQ(readInts->getElementSize(), 4);
    EXPECT_EQ(readInts->_data.count(), 4);
    auto* readText = entry<zeStringObj>(read, 1);
    ASSERT_NE(readText, nullptr);
    EXPECT_STREQ(readText->get(), "ok");
    auto* readMask = entry<zeBitMask>(read, 2);
    ASSERT_NE(readMask, nullptr);
    EXPECT_EQ(readMask->getBitCount(), 32);
    auto* readMap = entry<zeObjectStringMap>(read, 3);
    ASSERT_NE(readMap, nullptr);
    EXPECT_EQ(readMap->_names.count(), 1);
    EXPECT_NE(readMap->find("kept"), nullptr);
}

} // namespace zeContainerFileTest
