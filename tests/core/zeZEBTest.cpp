/*
 * Tests the ZEB reader and writer against each other and against files built by hand. Small
 * classes declare fields of many kinds; makeGraph links them into a graph, which encode turns into
 * bytes and decode reads back for comparison. rename swaps a class name inside such bytes to
 * imitate a file of another layout, and FileBuilder writes bytes the writer would not produce. The
 * fixture registers classes that tests reach by name alone, and its collector gathers the
 * warnings, which the tests search to see that a refusal came for the expected reason.
 */
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>

#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeZEBTest {

// Carries scalars of several widths, an enumeration, a string, fixed arrays and counted blocks, so
// one round trip exercises the storage of each.
class zeTestLeaf : public zeNamedObject
{
    ZE_OBJECT(zeTestLeaf, zeNamedObject)

public:
    ZE_ENUM(Shape, kRound = 1, kSquare = 2)

    zeTestLeaf() { ++made; }
    // Counts constructions and never goes down, so it also reveals a leaf that was made and
    // destroyed again.
    static inline int made = 0;
    // Lets a test see that an object is finished once, however many references lead to it; in
    // makeGraph's graph the shared leaf has four.
    void postFileRead() override { ++readCount; }
    int readCount = 0;

// The member gets an underscore before the name given here. Defaults that differ from zero, such
// as -5 and 9, make a field that was not read recognisable. runTimeOnly is left out of files.
#define zeTestLeaf_FIELDS(FIELD)                                                                        \
    FIELD(bool, flag, .def(true))                                                                       \
    FIELD(std::uint8_t, small)                                                                          \
    FIELD(std::uint16_t, medium)                                                                        \
    FIELD(std::int32_t, signedValue, .def(-5))                                                          \
    FIELD(std::uint32_t, unsignedValue)                                                                 \
    FIELD(std::int64_t, time)                                                                           \
    FIELD(std::uint64_t, duration)                                                                      \
    FIELD(float, weight)                                                                                \
    FIELD(double, precise)                                                                              \
    FIELD(Shape, shape, .def(kRound))                                                                   \
    FIELD(zeStringRef, label)                                                                           \
    FIELD(std::uint8_t[3], method)                                                                      \
    FIELD(float[10], table)                                                                             \
    FIELD(zeMemoryRef<double>, samples)                                                                 \
    FIELD(zeMemoryRef<zeStringRef>, words)                                                              \
    FIELD(std::int32_t, runTimeOnly, .def(9).notPersistent())
    ZE_FIELDS(zeTestLeaf)
};
ZE_DEFINE_OBJECT(zeTestLeaf)
ZE_DEFINE_FIELDS(zeTestLeaf)

class zeTestHolder : public zeNamedObject
{
    // Links objects in the ways the format distinguishes: counted single references, uncounted
    // pointers, a block of counted references, and an object made together with its holder.
    ZE_OBJECT(zeTestHolder, zeNamedObject)

public:
// The raw pointers parent and elsewhere keep nothing alive, so a child can point back to its
// parent without forming a counted cycle. construct() makes the owned leaf with the holder, so a
// new holder already has one.
#define zeTestHolder_FIELDS(FIELD)                                                                      \
    FIELD(zeSmartPointer<zeTestLeaf>, first)                                                            \
    FIELD(zeSmartPointer<zeTestLeaf>, second)                                                           \
    FIELD(zeSmartPointer<zeTestHolder>, child)                                                          \
    FIELD(zeTestHolder*, parent)                                                                        \
    FIELD(zeTestLeaf*, elsewhere)                                                                       \
    FIELD(zeMemoryRef<zeSmartPointer<zeObject>>, items)                                                 \
    FIELD(zeSmartPointer<zeTestLeaf>, owned, .construct())
    ZE_FIELDS(zeTestHolder)
};
ZE_DEFINE_OBJECT(zeTestHolder, zeTestLeaf)
ZE_DEFINE_FIELDS(zeTestHolder)

// Two layouts of one class: the file is written with V1 and read as V2 by renaming the class in
// the bytes (both names have the same length). V2 lost _dropped and gained _added.
class zeTestLayoutV1 : public zeObject
{
    ZE_OBJECT(zeTestLayoutV1, zeObject)

public:
#define zeTestLayoutV1_FIELDS(FIELD)                                                                    \
    FIELD(std::int32_t, kept)                                                                           \
    FIELD(zeStringRef, dropped)                                                                         \
    FIELD(float, retyped)
    ZE_FIELDS(zeTestLayoutV1)
};
ZE_DEFINE_OBJECT(zeTestLayoutV1)
ZE_DEFINE_FIELDS(zeTestLayoutV1)

class zeTestLayoutV2 : public zeObject
{
    ZE_OBJECT(zeTestLayoutV2, zeObject)

public:
// added comes first, which moves kept to second place: stored fields have to be matched by name,
// not by position. The defaults 77 and 5 cannot be mistaken for the values the test stores.
#define zeTestLayoutV2_FIELDS(FIELD)                                                                    \
    FIELD(std::int32_t, added, .def(77))                                                                \
    FIELD(std::int32_t, kept)                                                                           \
    FIELD(std::int32_t, retyped, .def(5))
    ZE_FIELDS(zeTestLayoutV2)
};
ZE_DEFINE_OBJECT(zeTestLayoutV2)
ZE_DEFINE_FIELDS(zeTestLayoutV2)

// An abstract class stored in older files, read as its concrete substitute.
class zeTestOldShape : public zeObject
{
    ZE_ABSTRACT_OBJECT(zeTestOldShape, zeObject)

public:
    static void arkRegisterUser();
#define zeTestOldShape_FIELDS(FIELD) FIELD(float, radius)
    ZE_FIELDS(zeTestOldShape)
};

class zeTestNewShape : public zeTestOldShape
{
    ZE_OBJECT(zeTestNewShape, zeTestOldShape)

public:
    // storedClass is the class the file named. The diameter is derived only when that was the
    // abstract class; a file that stored a zeTestNewShape has a diameter of its own, which must
    // stay. A radius of 3 gives 6.
    void makeConcrete(zeMetaObject* storedClass) override
    {
        if (storedClass == zeTestOldShape::getClassMeta())
            _diameter = 2 * _radius;
    }
#define zeTestNewShape_FIELDS(FIELD) FIELD(float, diameter)
    ZE_FIELDS(zeTestNewShape)
};

// Written in place of zeTestOldShape (same name length) to produce an "old" file.
class zeTestOldShapX : public zeObject
{
    // An abstract class cannot be instantiated, so this concrete one with the same single field
    // supplies the bytes.
    ZE_OBJECT(zeTestOldShapX, zeObject)

public:
#define zeTestOldShapX_FIELDS(FIELD) FIELD(float, radius)
    ZE_FIELDS(zeTestOldShapX)
};

ZE_DEFINE_OBJECT(zeTestOldShape)
ZE_DEFINE_FIELDS(zeTestOldShape)
ZE_DEFINE_OBJECT(zeTestNewShape)
ZE_DEFINE_FIELDS(zeTestNewShape)
ZE_DEFINE_OBJECT(zeTestOldShapX)
ZE_DEFINE_FIELDS(zeTestOldShapX)

void zeTestOldShape::arkRegisterUser()
{
    _Meta->setConcreteClass(&zeTestNewShape::getClassMetaSafe);
}

// A typed list whose name is as long as "zeObjectList", to retype a stored list in the bytes.
class zeTestLeafLs : public zeTObjectList<zeTestLeaf, zeObjectList>
{
    ZE_OBJECT(zeTestLeafLs, zeObjectList)
};
ZE_DEFINE_OBJECT(zeTestLeafLs)

class ZEBTest : public ::testing::Test
{
protected:
    // No object of these two classes is made before decoding, so they must be registered for the
    // reader to find the names in the renamed bytes.
    void SetUp() override
    {
        zeTestLayoutV2::arkRegister();
        zeTestOldShape::arkRegister();
    }

    // The writer's result is not looked at: a refused graph leaves the bytes empty, and decode
    // refuses those.
    static std::vector<std::uint8_t> encode(const zeZEBContents& contents)
    {
        std::vector<std::uint8_t> bytes;
        zeZEBWriter().writeToMemory(contents, bytes);
        return bytes;
    }
    static zeResult decode(const std::vector<std::uint8_t>& bytes, zeZEBContents& contents)
    {
        return zeZEBReader().readFromMemory(bytes.data(), bytes.size(), "test.zeb", contents);
    }
    // Overwrites the first occurrence in place. Both names need the same length, because the file
    // stores the length before the name and a longer one would run over the bytes behind it.
    static void rename(std::vector<std::uint8_t>& bytes, const std::string& from, const std::string& to)
    {
        auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        ASSERT_NE(at, bytes.end());
        std::copy(to.begin(), to.end(), at);
    }

    std::vector<std::string>& warnings() { return collector.warnings; }

    Qel::Test::zeWarningCollector collector;
};

// Sets values that do not survive a wrong width or sign: 200 does not fit a signed byte, 60000 a
// signed 16-bit integer, 4000000000 a signed 32-bit one, and the time needs more than 32 bits.
zeSmartPointer<zeTestLeaf> makeLeaf(const char* name)
{
    zeSmartPointer<zeTestLeaf> leaf = zeTestLeaf::_instantiateRef();
    leaf->setName(name);
    leaf->_flag = false;
    leaf->_small = 200;
    leaf->_medium = 60000;
    leaf->_signedValue = -123456;
    leaf->_unsignedValue = 4000000000u;
    leaf->_time = -(std::int64_t(1) << 40);
    leaf->_duration = ~std::uint64_t(0);
    leaf->_weight = 1.5f;
    leaf->_precise = 1.0 / 3.0;
    leaf->_shape = zeTestLeaf::kSquare;
    leaf->_label = zeStringRef("hello");
    // Here and in the arrays and blocks below only the last element is set, so a copy that stops
    // short is noticed.
    leaf->_method[2] = 7;
    leaf->_table[9] = -2.0f;
    zeTestLeaf::k_samples->allocateFieldMemory(leaf, 3);
    leaf->_samples[2] = 2.5;
    zeTestLeaf::k_words->allocateFieldMemory(leaf, 2);
    leaf->_words[1] = zeStringRef("world");
    leaf->_runTimeOnly = 1;
    return leaf;
}

// The graph used by most tests:
//
//     root ── first ──> shared leaf <── second ── root
//       └── child ──> holder ── parent (uncounted) ──> root
//                        └── items: [shared leaf, null, shared leaf]
//       elsewhere (uncounted) ──> a leaf that is not in the file
zeZEBContents makeGraph(zeSmartPointer<zeTestLeaf>& outsider)
{
    zeSmartPointer<zeTestHolder> root = zeTestHolder::_instantiateRef();
    zeSmartPointer<zeTestHolder> holder = zeTestHolder::_instantiateRef();
    zeSmartPointer<zeTestLeaf> leaf = makeLeaf("shared");
    // Handed to the caller, who has to keep it alive: the root's elsewhere pointer does not count
    // it.
    outsider = makeLeaf("outsider");
    root->setName("root");
    root->_first = leaf;
    root->_second = leaf;
    root->_child = holder;
    root->_elsewhere = outsider.get();
    holder->_parent = root.get();
    zeTestHolder::k_items->allocateFieldMemory(holder, 3);
    holder->_items[0] = leaf.get();
    holder->_items[2] = leaf.get();
    zeZEBContents contents;
    contents.entries.push_back({zeStringRef("scene"), root.get()});
    return contents;
}

TEST_F(ZEBTest, RoundTripKeepsEveryFieldAndTheSharing)
{
    zeSmartPointer<zeTestLeaf> outsider;
    zeZEBContents written = makeGraph(outsider);
    zeZEBContents read;
    ASSERT_EQ(decode(encode(written), read), kSuccess) << (warnings().empty() ? "" : warnings()[0]);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_STREQ(read.entries[0].name.c_str(), "scene");

    auto* original = static_cast<zeTestHolder*>(written.entries[0].object.get());
    auto* root = zeTestHolder::dynamicCast(read.entries[0].object.get());
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getName(), "root");
    zeTestLeaf* leaf = root->_first.get();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->_runTimeOnly, 9) << "fields that are not persistent keep their defaults";
    // Evens out the one leaf field that legitimately differs, 9 here and 1 in the original, so
    // that the comparison judges stored fields alone.
    leaf->_runTimeOnly = original->_first->_runTimeOnly;
    EXPECT_TRUE(leaf->isAlikeShallow(original->_first.get())) << "every stored field comes back";
    EXPECT_EQ(leaf->readCount, 1);
    EXPECT_EQ(root->_second.get(), leaf) << "a shared object is read once";
    zeTestHolder* holder = root->_child.get();
    EXPECT_EQ(holder->_parent, root);
    EXPECT_EQ(holder->_items[0].get(), leaf);
    EXPECT_EQ(holder->_items[1].get(), nullptr);
    EXPECT_EQ(root->_elsewhere, nullptr) << "an uncounted reference to an object outside the file reads as null";
    root->_elsewhere = outsider.get();
    EXPECT_TRUE(root->isAlikeDeep(original));
    EXPECT_TRUE(warnings().empty());
}

TEST_F(ZEBTest, OlderLayoutReadsWithDefaultsAndSkipsLostFields)
{
    zeSmartPointer<zeTestLayoutV1> old = zeTestLayoutV1::_instantiateRef();
    old->_kept = 12;
    // This field lies between the two others, so the reader has to step over a string it has no
    // place for to reach retyped.
    old->_dropped = zeStringRef("gone");
    old->_retyped = 1.5f;
    zeZEBContents written;
    written.entries.push_back({zeStringRef(), old.get()});
    std::vector<std::uint8_t> bytes = encode(written);
    rename(bytes, "zeTestLayoutV1", "zeTestLayoutV2");

    zeZEBContents read;
    ASSERT_EQ(decode(bytes, read), kSuccess);
    auto* current = zeTestLayoutV2::dynamicCast(read.entries[0].object.get());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->_kept, 12);
    EXPECT_EQ(current->_added, 77) << "a field the class gained keeps its default";
    EXPECT_EQ(current->_retyped, 5) << "a field whose type changed is skipped";
}

TEST_F(ZEBTest, AbstractStoredClassBecomesItsConcreteClass)
{
    zeSmartPointer<zeTestOldShapX> old = zeTestOldShapX::_instantiateRef();
    old->_radius = 3.0f;
    zeZEBContents written;
    written.entries.push_back({zeStringRef(), old.get()});
    std::vector<std::uint8_t> bytes = encode(written);
    rename(bytes, "zeTestOldShapX", "zeTestOldShape");

    zeZEBContents read;
    ASSERT_EQ(decode(bytes, read), kSuccess);
    auto* shape = zeTestNewShape::dynamicCast(read.entries[0].object.get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->_radius, 3.0f);
    EXPECT_EQ(shape->_diameter, 6.0f) << "makeConcrete converted the stored fields";
}

// The chain has 100001 holders, each with its own leaf. A nested call per level would need a stack
// that deep, so both directions have to keep their pending work elsewhere.
TEST_F(ZEBTest, DeepChainIsWrittenAndReadWithoutRecursion)
{
    zeSmartPointer<zeTestHolder> head = zeTestHolder::_instantiateRef();
    zeTestHolder* tail = head.get();
    for (int i = 0; i < 100000; ++i)
    {
        tail->_child = zeTestHolder::_instantiateRef();
        tail = tail->_child.get();
    }
    zeZEBContents written;
    written.entries.push_back({zeStringRef(), head.get()});
    zeZEBContents read;
    ASSERT_EQ(decode(encode(written), read), kSuccess);
    int depth = 0;
    for (auto* node = static_cast<zeTestHolder*>(read.entries[0].object.get()); node != nullptr; node = node->_child.get())
        ++depth;
    EXPECT_EQ(depth, 100001);
}

TEST_F(ZEBTest, EveryTruncationFailsCleanly)
{
    zeSmartPointer<zeTestLeaf> outsider;
    std::vector<std::uint8_t> bytes = encode(makeGraph(outsider));
    // Taken after the graph itself has gone, since makeGraph's result ends with the statement
    // above; of its leaves only outsider remains, held here.
    std::int64_t leaves = zeTestLeaf::getClassMeta()->getInstanceCount(true);
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        // Copied into a vector of its own so that reading past the cut leaves the allocation and
        // does not find the rest of the good file.
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        zeZEBContents read;
        ASSERT_EQ(decode(part, read), kFailure) << "size " << size;
        // A failed read hands out nothing, not even the objects read up to the cut.
        ASSERT_TRUE(read.entries.empty() && read.infos.empty());
    }
    EXPECT_EQ(zeTestLeaf::getClassMeta()->getInstanceCount(true), leaves) << "nothing created survives";
    EXPECT_NE(warnings().back().find("test.zeb: byte "), std::string::npos);
}

/// Builds files byte by byte for the damaged-file table.
struct FileBuilder
{
    // Layout, as the methods build it: header, class table with field descriptions, object count
    // with a class index per object, one length-prefixed record per object, then the directory.
    // Each method appends its part and returns the builder for chaining. Nothing is checked, so
    // wrong counts, references and orders can be written on purpose.
    std::vector<std::uint8_t> bytes;

    FileBuilder& header(std::uint32_t version = 1)
    {
        bytes.insert(bytes.end(), {'Z', 'E', 'B', 0x1A});
        return u32(version).u32(0);
    }
    FileBuilder& u8(std::uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    FileBuilder& u32(std::uint32_t value)
    {
        // Lowest byte first, whatever the machine: 2 becomes 02 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    FileBuilder& string(const std::string& text)
    {
        // The length goes first and no terminator follows, so "e" takes 5 bytes.
        u32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    /// One class "zeTestHolder" with the fields child (object reference) and items (block of
    /// references), or "zeTestLeaf" with flag (bool).
    FileBuilder& holderClass()
    {
        return u32(1).string("zeTestHolder").u32(2).string("_child").u8(kZEFieldObjectRef).string("_items").u8(kZEFieldMemoryRef).u8(kZEFieldObjectRef);
    }
    FileBuilder& leafClass() { return u32(1).string("zeTestLeaf").u32(1).string("_flag").u8(kZEFieldValue).u8(kZEScalarBool).u32(1); }
    // Class indices count from 0 in the class table, whereas references in records and the
    // directory count objects from 1 and use 0 for null.
    FileBuilder& objects(std::uint32_t count, std::uint32_t classIndex = 0)
    {
        u32(count);
        for (std::uint32_t i = 0; i < count; ++i)
            u32(classIndex);
        return u32(0);
    }
    FileBuilder& holder(std::uint32_t child, std::vector<std::uint32_t> items = {})
    {
        // The length covers the child (4 bytes), the item count (4) and 4 per item: holder(0)
        // gives 8, holder(0, {1}) gives 12.
        u32(static_cast<std::uint32_t>(8 + 4 * items.size())).u32(child).u32(static_cast<std::uint32_t>(items.size()));
        for (std::uint32_t item : items)
            u32(item);
        return *this;
    }
    FileBuilder& directory(std::vector<std::uint32_t> entries)
    {
        u32(0).u32(static_cast<std::uint32_t>(entries.size()));
        for (std::uint32_t entry : entries)
            string("e").u32(entry);
        return *this;
    }
};

// Each refusal must give kFailure and exactly one warning with the expected reason, so a file
// refused for another reason fails the test. The good row shows that the builder's files can be
// read at all.
TEST_F(ZEBTest, DamagedFilesAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // Null means the file must read. The position in a message can be traced: for the
        // enumeration row, 12 bytes of header, 4 of class count, 14 of class name, 4 of field
        // count, 10 of field name, 1 of field kind, 12 for the object table and 4 of record length
        // put the value at byte 61.
        const char* message;
    };
    std::vector<std::uint8_t> wrongMagic = FileBuilder().header().bytes;
    wrongMagic[0] = 'X';
    // The huge counts come with almost no bytes behind them, so they have to be checked against
    // what is left before memory is reserved. Reference 9 is out of range because the file holds
    // one object. In the cycle of two, object 1 has object 2 as its child, and object 2 has object
    // 1 among its items. The record that is too long claims 2 bytes where the flag takes 1.
    const Case cases[] = {
        {"good holder", FileBuilder().header().holderClass().objects(1).holder(0).directory({1}).bytes, nullptr},
        {"wrong signature", wrongMagic, "wrong signature"},
        {"future version", FileBuilder().header(2).bytes, "unsupported version 2"},
        {"unknown class", FileBuilder().header().u32(1).string("zeNoSuchClass").u32(0).bytes, "unknown class"},
        {"huge class count", FileBuilder().header().u32(0x80000000u).bytes, "does not fit"},
        {"huge object count", FileBuilder().header().holderClass().u32(0x80000000u).bytes, "does not fit"},
        {"class index out of range", FileBuilder().header().holderClass().objects(1, 3).bytes, "names class 3"},
        {"reference out of range", FileBuilder().header().holderClass().objects(1).holder(9).directory({1}).bytes, "out of range"},
        {"huge element count", FileBuilder().header().holderClass().objects(1).u32(8).u32(0).u32(0x7FFFFFFFu).directory({1}).bytes, "does not fit"},
        {"object holds itself", FileBuilder().header().holderClass().objects(1).holder(1).directory({1}).bytes, "cycle"},
        {"cycle of two", FileBuilder().header().holderClass().objects(2).holder(2).holder(0, {1}).directory({1}).bytes, "cycle"},
        {"unreachable object", FileBuilder().header().holderClass().objects(2).holder(0).holder(0).directory({1}).bytes, "not reachable"},
        {"wrong class in field", FileBuilder().header().u32(2).string("zeTestHolder").u32(1).string("_first").u8(kZEFieldObjectRef).string("zeTestHolder").u32(0)
                                     .u32(2).u32(0).u32(1).u32(0).u32(4).u32(2).u32(0).directory({1}).bytes, "where zeTestLeaf is expected"},
        {"enumeration value outside it", FileBuilder().header().u32(1).string("zeTestLeaf").u32(1).string("_shape").u8(kZEFieldEnum)
                                             .objects(1).u32(4).u32(0x7ffffffd).directory({1}).bytes,
         "byte 61: the value 2147483645 of _shape is not one of Shape"},
        {"boolean of 2", FileBuilder().header().leafClass().objects(1).u32(1).u8(2).directory({1}).bytes, "boolean holds 2"},
        {"object longer than its fields", FileBuilder().header().leafClass().objects(1).u32(2).u8(1).u8(0).directory({1}).bytes, "bytes more"},
        {"trailing bytes", FileBuilder().header().holderClass().objects(1).holder(0).directory({1}).u8(0).bytes, "follow the directory"},
        {"unknown field kind", FileBuilder().header().u32(1).string("zeTestLeaf").u32(1).string("_flag").u8(9).bytes, "unknown field kind"},
        {"field stored twice", FileBuilder().header().u32(1).string("zeTestHolder").u32(2).string("_child").u8(kZEFieldObjectRef).string("_child").u8(kZEFieldObjectRef).bytes,
         "_child of zeTestHolder is stored twice"},
    };
    for (const Case& test : cases)
    {
        warnings().clear();
        zeZEBContents read;
        zeResult result = decode(test.bytes, read);
        if (test.message == nullptr)
        {
            EXPECT_EQ(result, kSuccess) << test.what << ": " << (warnings().empty() ? "" : warnings()[0]);
            continue;
        }
        EXPECT_EQ(result, kFailure) << test.what;
        ASSERT_EQ(warnings().size(), 1u) << test.what;
        EXPECT_NE(warnings()[0].find(test.message), std::string::npos) << test.what << ": " << warnings()[0];
    }
}

// Eight bytes of file per object must not become an object each before the file is refused.
TEST_F(ZEBTest, NothingIsMadeBeforeTheFileIsKnownGood)
{
    constexpr std::uint32_t kObjects = 100000;
    FileBuilder file;
    // Without stored fields an object costs 4 bytes of class index and a 4-byte record length of
    // zero.
    file.header().u32(1).string("zeTestLeaf").u32(0).objects(kObjects);
    for (std::uint32_t i = 0; i < kObjects; ++i)
        file.u32(0);
    // Only the first object is named, and these leaves store no references, so the others cannot
    // be reached.
    file.directory({1});
    const int made = zeTestLeaf::made;
    zeZEBContents read;
    EXPECT_EQ(decode(file.bytes, read), kFailure);
    ASSERT_EQ(warnings().size(), 1u);
    // The message counts objects from 0, so object 1 is the second one, the first that the
    // directory does not lead to.
    EXPECT_NE(warnings()[0].find("object 1 is not reachable"), std::string::npos) << warnings()[0];
    EXPECT_EQ(zeTestLeaf::made, made);
}

// What the reader refuses, the writer refuses to write, and an old file stays as it was.
TEST_F(ZEBTest, WriterRefusesGraphsTheReaderRefuses)
{
    zeTestLeafLs::arkRegister();
    const auto entry = [](zeObject* object) {
        zeZEBContents contents;
        contents.entries.push_back({zeStringRef("e"), object});
        return contents;
    };
    zeSmartPointer<zeTestHolder> cycle = zeTestHolder::_instantiateRef();
    cycle->_child = zeTestHolder::_instantiateRef();
    cycle->_child->_child = cycle;
    zeSmartPointer<zeTestHolder> sharedOwned = zeTestHolder::_instantiateRef();
    sharedOwned->_child = zeTestHolder::_instantiateRef();
    // Replaces the child's own leaf with the one the outer holder was made with, so that leaf has
    // two owners.
    sharedOwned->_child->_owned = sharedOwned->_owned;
    zeSmartPointer<zeTestLeaf> badShape = makeLeaf("bad");
    badShape->_shape = static_cast<zeTestLeaf::Shape>(7);
    zeSmartPointer<zeTestLeafLs> typedList = zeTestLeafLs::_instantiateRef();
    // The call goes through zeObjectList because its append takes any object, where the typed list
    // is meant for leaves.
    static_cast<zeObjectList*>(typedList.get())->append(zeSmartPointer<zeTestHolder>(zeTestHolder::_instantiateRef()).get());
    struct Case
    {
        const char* what;
        zeZEBContents contents;
        const char* message;
    };
    const Case cases[] = {
        {"cycle", entry(cycle.get()), "the zeTestHolder holds itself through counted references"},
        {"owned object shared", entry(sharedOwned.get()), "holds in _owned a zeTestLeaf that belongs to another owner"},
        {"enumeration value", entry(badShape.get()), "the zeTestLeaf \"bad\" holds 7 in _shape, which is not one of Shape"},
        {"typed list", entry(typedList.get()), "the zeTestLeafLs holds an object of another class"},
    };
    const std::string path = ::testing::TempDir() + "zeb_refused_test.zeb";
    {
        // The block closes the stream, so the old text is in the file before a writer touches the
        // path.
        std::ofstream old(path, std::ios::binary);
        old << "old";
    }
    for (const Case& test : cases)
    {
        // Starts with a byte in it, so the check below shows that a refused write clears the
        // vector.
        std::vector<std::uint8_t> bytes{1};
        zeZEBWriter writer;
        EXPECT_EQ(writer.writeToMemory(test.contents, bytes), kFailure) << test.what;
        EXPECT_TRUE(bytes.empty()) << test.what;
        EXPECT_NE(writer.getError().find(test.message), std::string::npos) << test.what << ": " << writer.getError();
        // Separates the two ways of reporting: writeToMemory is judged by getError(), writeFile by
        // the one warning that names the path.
        warnings().clear();
        EXPECT_EQ(writer.writeFile(test.contents, path.c_str()), kFailure) << test.what;
        ASSERT_EQ(warnings().size(), 1u) << test.what;
        EXPECT_NE(warnings()[0].find(path + ": not written"), std::string::npos) << warnings()[0];
        std::ifstream kept(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old") << test.what;
    }
    // Breaks the cycle; otherwise the two holders would keep each other alive after the test.
    cycle->_child->_child = nullptr;
    std::remove(path.c_str());
}

TEST_F(ZEBTest, TypedListRefusesObjectsOfAnotherClass)
{
    zeTestLeafLs::arkRegister();
    zeSmartPointer<zeObjectList> list = zeObjectList::_instantiateRef();
    list->append(zeSmartPointer<zeTestHolder>(zeTestHolder::_instantiateRef()).get());
    zeZEBContents written;
    written.entries.push_back({zeStringRef(), list.get()});
    // Written as a plain list, which accepts the holder; the writer refuses the same content in a
    // zeTestLeafLs.
    std::vector<std::uint8_t> bytes = encode(written);
    rename(bytes, "zeObjectList", "zeTestLeafLs");
    zeZEBContents read;
    EXPECT_EQ(decode(bytes, read), kFailure);
    ASSERT_FALSE(warnings().empty());
    EXPECT_NE(warnings().back().find("another class"), std::string::npos) << warnings().back();
}

// In the bytes, object 1 has child 2 and owned leaf 3, while object 2 has no child and the same
// owned leaf 3. The reader must not let two holders share an object that is made with its owner.
TEST_F(ZEBTest, ObjectMadeWithItsOwnerIsNotShared)
{
    // Two holders whose owned leaf is the same object.
    std::vector<std::uint8_t> bytes = FileBuilder()
                                          .header()
                                          .u32(2).string("zeTestHolder").u32(2).string("_child").u8(kZEFieldObjectRef)
                                          .string("_owned").u8(kZEFieldObjectRef)
                                          .string("zeTestLeaf").u32(0)
                                          .u32(3).u32(0).u32(0).u32(1).u32(0)
                                          .u32(8).u32(2).u32(3).u32(8).u32(0).u32(3).u32(0)
                                          .directory({1})
                                          .bytes;
    zeZEBContents read;
    EXPECT_EQ(decode(bytes, read), kFailure);
    ASSERT_FALSE(warnings().empty());
    EXPECT_NE(warnings().back().find("held by a second one"), std::string::npos) << warnings().back();
}

// Readers leave such an object out until the file says what it is: the file's own, or (when the
// file holds none) one made as the owner would make it.
TEST_F(ZEBTest, ObjectMadeWithItsOwnerIsTheFilesOrANewOne)
{
    zeSmartPointer<zeTestHolder> stored = zeTestHolder::_instantiateRef();
    // A new leaf has the flag set, so false can only have come from the file.
    stored->_owned->_flag = false;
    zeZEBContents written;
    written.entries.push_back({zeStringRef(), stored.get()});
    zeZEBContents read;
    ASSERT_EQ(decode(encode(written), read), kSuccess);
    const auto* holder = static_cast<const zeTestHolder*>(read.entries[0].object.get());
    ASSERT_NE(holder->_owned, nullptr);
    EXPECT_FALSE(holder->_owned->_flag);

    // One holder whose only stored field, the owned leaf, is null.
    std::vector<std::uint8_t> bytes = FileBuilder()
                                          .header()
                                          .u32(1).string("zeTestHolder").u32(1).string("_owned").u8(kZEFieldObjectRef)
                                          .objects(1).u32(4).u32(0)
                                          .directory({1})
                                          .bytes;
    ASSERT_EQ(decode(bytes, read), kSuccess);
    // The contents now hold the second file's objects, so holder must be fetched again.
    holder = static_cast<const zeTestHolder*>(read.entries[0].object.get());
    ASSERT_NE(holder->_owned, nullptr);
    // True is the default, so this leaf was made anew and not taken over from the first read.
    EXPECT_TRUE(holder->_owned->_flag);
}

TEST_F(ZEBTest, WritingReplacesTheFileOnlyWhenComplete)
{
    std::string path = ::testing::TempDir() + "zeb_write_test.zeb";
    zeSmartPointer<zeTestLeaf> outsider;
    zeZEBContents contents = makeGraph(outsider);
    ASSERT_EQ(zeZEBWriter().writeFile(contents, path.c_str()), kSuccess);
    zeZEBContents read;
    ASSERT_EQ(zeZEBReader().readFile(path.c_str(), read), kSuccess);
    EXPECT_EQ(read.entries.size(), 1u);

    std::string missingFolder = ::testing::TempDir() + "no/such/folder/file.zeb";
    EXPECT_EQ(zeZEBWriter().writeFile(contents, missingFolder.c_str()), kFailure);
    EXPECT_NE(warnings().back().find("no/such/folder/file.zeb"), std::string::npos);
    EXPECT_EQ(zeZEBReader().readFile(missingFolder.c_str(), read), kFailure);
    std::remove(path.c_str());
}

TEST_F(ZEBTest, FileWithoutASizeIsReadAsAStream)
{
    const std::string path = ::testing::TempDir() + "zeb_pipe_test.zeb";
    // mkfifo fails if the path exists, so a leftover from an earlier run goes first.
    std::remove(path.c_str());
    // A pipe reports no usable size, so the reader has to read until the end instead of sizing its
    // buffer up front.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    zeSmartPointer<zeTestLeaf> outsider;
    const std::vector<std::uint8_t> bytes = encode(makeGraph(outsider));
    // Opening a pipe for writing waits until the other end is opened for reading, so the two ends
    // need separate threads. The stream closes when the lambda ends, which gives the reader its
    // end of file.
    std::thread writer([&] {
        std::ofstream pipe(path, std::ios::binary);
        pipe.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    });
    zeZEBContents read;
    // EXPECT and not ASSERT: an early return would destroy a thread that is still joinable, which
    // ends the program.
    EXPECT_EQ(zeZEBReader().readFile(path.c_str(), read), kSuccess);
    writer.join();
    EXPECT_EQ(read.entries.size(), 1u);
    std::remove(path.c_str());
}

} // namespace zeZEBTest
