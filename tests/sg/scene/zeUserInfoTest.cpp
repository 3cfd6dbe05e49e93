/*
 * Checks string keys and the two kinds of property holder built on them: a sorted one that refuses
 * duplicate keys, and a simple one that keeps insertion order and accepts them. The helpers make
 * new key and value objects on each call, so a lookup can succeed only by comparing the strings,
 * not the objects. A random run compares both kinds with a std::map after each edit, and the last
 * case sends both through a file.
 */
#include <zesg/sg/scene/zeHashedUserInfo.h>
#include <zesg/sg/scene/zeSimpleUserInfo.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/scene/zeStringKey.h>
#include <zesg/sg/scene/zeStringValue.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;

namespace zeUserInfoTest {

/// A key class derived from the string key: not hashable with it.
class zeTestDerivedKey : public zeStringKey
{
    // Nothing is added to the base class, so the class itself is the only thing that can make such
    // a key unacceptable.
    ZE_OBJECT(zeTestDerivedKey, zeStringKey)
};
ZE_DEFINE_OBJECT(zeTestDerivedKey)

zeSmartPointer<zeStringKey> key(const char* text)
{
    // The text may be null, which leaves the key without a string; that is a different key from
    // one with an empty string.
    zeSmartPointer<zeStringKey> k = zeStringKey::_instantiateRef();
    k->setValue(text);
    return k;
}

zeSmartPointer<zeProperty> property(const char* k, const char* value)
{
    zeSmartPointer<zeProperty> p = zeProperty::_instantiateRef();
    // The key is a temporary, so from here on the property's own reference keeps it alive.
    p->setKey(key(k));
    zeSmartPointer<zeStringValue> v = zeStringValue::_instantiateRef();
    v->setValue(value);
    p->setValue(v);
    return p;
}

// A null property gives null, so the result of a failed lookup can be passed straight in. The cast
// is unchecked and relies on values being made by property() above.
const char* valueOf(const zeProperty* p)
{
    return p != nullptr ? static_cast<const zeStringValue*>(p->getValue())->getValue() : nullptr;
}

std::vector<std::string> keysOf(const zeUserInfo* info)
{
    std::vector<std::string> keys;
    // Every entry must be a property with a set string key. Call this only while the holder has no
    // null entries or keyless properties.
    for (unsigned i = 0; i < info->getPropertyCount(); ++i)
        keys.emplace_back(static_cast<const zeStringKey*>(info->getProperty(i)->getKey())->getValue());
    return keys;
}

TEST(zeStringKey, OrdersBytewiseAndHashesOnlyWithItsOwnClass)
{
    EXPECT_EQ(key("a")->compare(key("b")), -1);
    EXPECT_EQ(key("b")->compare(key("a")), 1);
    EXPECT_EQ(key("ab")->compare(key("ab")), 0);
    EXPECT_EQ(key("ab")->compare(key("a")), 1);
    // The second string starts with byte 0xC3, which is 195 unsigned and sorts after 'z' at 122.
    // Read as a signed char it would be -61 and sort before it.
    EXPECT_EQ(key("z")->compare(key("\xC3\xA9")), -1) << "bytes compare unsigned";
    EXPECT_EQ(key(nullptr)->compare(key("")), -1) << "an unset string sorts first";
    EXPECT_EQ(key(nullptr)->compare(key(nullptr)), 0);
    EXPECT_EQ(key("a")->compare(nullptr), 1);

    EXPECT_FALSE(key("a")->isHashableWith(nullptr));
    EXPECT_TRUE(key("a")->isHashableWith(key("b")));
    zeSmartPointer<zeTestDerivedKey> derived = zeTestDerivedKey::_instantiateRef();
    // Being derived from the string key is not enough: the classes have to be exactly the same.
    EXPECT_FALSE(key("a")->isHashableWith(derived));
}

TEST(zeHashedUserInfo, KeepsKeysSortedAndUnique)
{
    zeSmartPointer<zeHashedUserInfo> info = zeHashedUserInfo::_instantiateRef();
    // The order b, a, c makes the second insertion go in front of an existing entry, so appending
    // alone would not pass.
    EXPECT_EQ(info->insertProperty(property("b", "1")), kSuccess);
    EXPECT_EQ(info->insertProperty(property("a", "2")), kSuccess);
    EXPECT_EQ(info->insertProperty(property("c", "3")), kSuccess);
    EXPECT_EQ(keysOf(info), (std::vector<std::string>{"a", "b", "c"}));

    // A refused duplicate leaves the stored property untouched: the count stays 3 and the value
    // stays "1".
    EXPECT_EQ(info->insertProperty(property("b", "other")), kFailure);
    EXPECT_EQ(info->getPropertyCount(), 3u);
    EXPECT_STREQ(valueOf(info->getProperty(key("b"))), "1") << "a new key object with the same string";
    // Without a key there is no place in the sort order, so the property is refused just as a null
    // one is.
    zeSmartPointer<zeProperty> keyless = zeProperty::_instantiateRef();
    EXPECT_EQ(info->insertProperty(keyless), kFailure);
    EXPECT_EQ(info->insertProperty(nullptr), kFailure);

    EXPECT_EQ(info->removeProperty(key("missing")), kFailure);
    EXPECT_EQ(info->removeProperty(key("a")), kSuccess);
    EXPECT_EQ(info->getProperty(key("a")), nullptr);
    // nullptr does not convert to an index, so this calls the lookup by key, which has to cope
    // with a null key.
    EXPECT_EQ(info->getProperty(nullptr), nullptr);
    EXPECT_EQ(keysOf(info), (std::vector<std::string>{"b", "c"}));
}

TEST(zeSimpleUserInfo, KeepsInsertionOrderAndTheFirstOfEqualKeysWins)
{
    zeSmartPointer<zeSimpleUserInfo> info = zeSimpleUserInfo::_instantiateRef();
    EXPECT_EQ(info->insertProperty(property("k", "first")), kSuccess);
    info->appendProperty(property("j", "between"));
    EXPECT_EQ(info->insertProperty(property("k", "second")), kSuccess);
    // Inserting at index 0 moves the others up, turning k, j, k into i, k, j, k.
    info->insertProperty(0u, property("i", "front"));
    EXPECT_EQ(keysOf(info), (std::vector<std::string>{"i", "k", "j", "k"}));
    EXPECT_STREQ(valueOf(info->getProperty(key("k"))), "first");
    // Only the first match goes: i, k, j, k becomes i, j, k, and the lookup now reaches the second
    // value.
    EXPECT_EQ(info->removeProperty(key("k")), kSuccess);
    EXPECT_STREQ(valueOf(info->getProperty(key("k"))), "second");
    EXPECT_EQ(info->removeProperty(key("none")), kFailure);
    EXPECT_EQ(info->getPropertyCount(), 3u);

    info->setProperty(0u, property("h", "replaced"));
    // There are three entries at this point, so a count of 4 adds a null one at index 3. The
    // search for a missing key below runs over the whole list and so meets it.
    info->setPropertyCount(4);
    EXPECT_EQ(info->getProperty(3u), nullptr);
    EXPECT_EQ(info->getProperty(key("h"))->getKey()->getMeta(), zeStringKey::getClassMeta());
    EXPECT_EQ(info->getProperty(key("nothing")), nullptr) << "a null entry is passed over";
}

// Random insertions and removals against a model; the sorted kind must agree with the simple
// kind (given no duplicate keys) and with the model on every key, present or not.
TEST(zeHashedUserInfo, AgreesWithTheSimpleKindAfterRandomEdits)
{
    zeSmartPointer<zeHashedUserInfo> hashed = zeHashedUserInfo::_instantiateRef();
    zeSmartPointer<zeSimpleUserInfo> simple = zeSimpleUserInfo::_instantiateRef();
    std::map<std::string, std::string> model;
    std::vector<std::string> pool;
    // 7919 leaves 41 when divided by 101, so the numbers run 0, 41, 82, 22 and so on. As 101 is
    // prime and larger than 48, the keys are all different while their order is well mixed.
    for (int i = 0; i < 48; ++i)
        pool.push_back("key" + std::to_string(i * 7919 % 101));
    // The fixed seed repeats the same edits on each run, so a reported step number can be reached
    // again.
    std::mt19937 random(25);
    for (int step = 0; step < 600; ++step)
    {
        const std::string& k = pool[random() % pool.size()];
        const std::string value = std::to_string(step);
        // About two steps in three insert and the rest remove, so both operations meet keys that
        // are present and keys that are not.
        if (random() % 3 != 0)
        {
            // emplace leaves an existing entry alone, which is the rule of the sorted kind, so its
            // result predicts whether the insertion succeeds.
            const bool fresh = model.emplace(k, value).second;
            EXPECT_EQ(hashed->insertProperty(property(k.c_str(), value.c_str())), fresh ? kSuccess : kFailure);
            // The simple kind would accept a duplicate, and a later removal would then uncover the
            // second entry while the model has none.
            if (fresh)
                simple->insertProperty(property(k.c_str(), value.c_str()));
        }
        else
        {
            const bool present = model.erase(k) == 1;
            EXPECT_EQ(hashed->removeProperty(key(k.c_str())), present ? kSuccess : kFailure);
            EXPECT_EQ(simple->removeProperty(key(k.c_str())), present ? kSuccess : kFailure);
        }
        ASSERT_EQ(hashed->getPropertyCount(), model.size());
        // Looking up the whole pool after each edit shows a misplaced entry at the step that
        // caused it, even if the edit concerned another key.
        for (const std::string& probe : pool)
        {
            const auto found = model.find(probe);
            const char* expected = found != model.end() ? found->second.c_str() : nullptr;
            const char* fromHashed = valueOf(hashed->getProperty(key(probe.c_str())));
            const char* fromSimple = valueOf(simple->getProperty(key(probe.c_str())));
            ASSERT_EQ(fromHashed == nullptr, expected == nullptr) << probe << " at step " << step;
            ASSERT_EQ(fromSimple == nullptr, expected == nullptr) << probe << " at step " << step;
            if (expected != nullptr)
            {
                ASSERT_STREQ(fromHashed, expected);
                ASSERT_STREQ(fromSimple, expected);
            }
        }
    }
    // std::map iterates in bytewise string order, the order the sorted kind must keep; as text,
    // "key10" comes before "key2".
    std::vector<std::string> sorted;
    for (const auto& [k, v] : model)
        sorted.push_back(k);
    EXPECT_EQ(keysOf(hashed), sorted);
}

TEST(zeUserInfo, PropertiesSurviveAFileAndTheSortedKindStillFinds)
{
    zeSmartPointer<zeHashedUserInfo> hashed = zeHashedUserInfo::_instantiateRef();
    for (const char* k : {"m", "c", "x"})
        hashed->insertProperty(property(k, k));
    hashed->getProperty(key("c")); // the search probe is not stored
    hashed->appendChild(zeSmartPointer<zeNode>(zeNode::_instantiateRef()));
    zeSmartPointer<zeSimpleUserInfo> simple = zeSimpleUserInfo::_instantiateRef();
    simple->insertProperty(property("dup", "1"));
    simple->insertProperty(property("dup", "2"));
    // The simple kind accepts a property without a key, so the file has to carry an unset key as
    // well.
    simple->appendProperty(zeSmartPointer<zeProperty>(zeProperty::_instantiateRef()));

    zeSmartPointer<zeHashedUserInfo> hashedRead = zeHashedUserInfo::dynamicCast(saveAndRead(hashed).get());
    ASSERT_NE(hashedRead.get(), nullptr);
    EXPECT_EQ(hashedRead->_searchProperty, nullptr);
    EXPECT_EQ(keysOf(hashedRead), (std::vector<std::string>{"c", "m", "x"}));
    EXPECT_STREQ(valueOf(hashedRead->getProperty(key("x"))), "x");
    EXPECT_EQ(hashedRead->getChildCount(), 1) << "still a group";

    zeSmartPointer<zeSimpleUserInfo> simpleRead = zeSimpleUserInfo::dynamicCast(saveAndRead(simple).get());
    ASSERT_NE(simpleRead.get(), nullptr);
    ASSERT_EQ(simpleRead->getPropertyCount(), 3u);
    // Finding "1" shows that the order of the equal keys was kept, since the first one wins. Index
    // 2 is the keyless property, still without a key.
    EXPECT_STREQ(valueOf(simpleRead->getProperty(key("dup"))), "1");
    EXPECT_EQ(simpleRead->getProperty(2u)->getKey(), nullptr);
}

} // namespace zeUserInfoTest
