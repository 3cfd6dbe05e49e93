/*
 * Pins down how zeStringObj stores, edits, compares and searches its text, and how a list of such
 * objects sorts and copies them. Most tests walk a table: makeText builds a fresh object for the
 * row, the result of a call is compared with the row, and so rows cannot influence each other. Two
 * tests look below the text: one counts pool allocations, the other fills the field's bytes
 * directly as a file reader would.
 */
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeStringObj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Core;

namespace zeStringObjTest {

zeSmartPointer<zeStringObj> makeText(const char* text)
{
    zeSmartPointer<zeStringObj> string;
    string.adopt(zeStringObj::_instantiate());
    string->set(text);
    return string;
}

std::int64_t defaultPoolAllocations()
{
    return zeGetMemoryPool(kZEMemoryPoolDefault)->getTotalAllocationCount();
}

TEST(zeStringObj, NoTextIsNotEmptyText)
{
    auto string = makeText(nullptr);
    EXPECT_EQ(string->get(), nullptr);
    EXPECT_STREQ(string->c_str(), "");
    EXPECT_EQ(string->length(), 0);
    string->set("");
    ASSERT_NE(string->get(), nullptr);
    EXPECT_STREQ(string->get(), "");
    // Likeness tells empty text from no text, while compare() below treats the two as equal.
    EXPECT_FALSE(string->isAlikeShallow(makeText(nullptr)));
    string->set(nullptr);
    EXPECT_EQ(string->get(), nullptr);
    EXPECT_EQ(string->insertBefore(0, "start"), kSuccess);
    EXPECT_STREQ(string->get(), "start");
}

TEST(zeStringObj, Edits)
{
    struct Case
    {
        const char* before;
        std::function<zeResult(zeStringObj&)> edit;
        zeResult result;
        // Equals before in the rows that fail: a refused edit leaves the text as it was.
        const char* after;
    };
    // insertBefore takes positions from 0 to the length: on "ab", 2 appends, while 3 and -1 are
    // refused. set() with a length stops at that length or at the first zero, so 2 bytes of "xyz"
    // give "xy". Rows that pass s.get() read from the buffer being changed: inserting "bc" at 1
    // into "abc" must give "abcbc" even though the source moves. toLower leaves the non-ASCII byte
    // C9 alone.
    const Case cases[] = {
        {"MiXeD 1\xC9", [](zeStringObj& s) { s.toLower(); return kSuccess; }, kSuccess, "mixed 1\xC9"},
        {"cd", [](zeStringObj& s) { return s.insertBefore(0, "ab"); }, kSuccess, "abcd"},
        {"ad", [](zeStringObj& s) { return s.insertBefore(1, "bc"); }, kSuccess, "abcd"},
        {"ab", [](zeStringObj& s) { return s.insertBefore(2, "cd"); }, kSuccess, "abcd"},
        {"ab", [](zeStringObj& s) { return s.insertBefore(3, "cd"); }, kFailure, "ab"},
        {"ab", [](zeStringObj& s) { return s.insertBefore(-1, "cd"); }, kFailure, "ab"},
        {"ab", [](zeStringObj& s) { return s.insertBefore(1, nullptr); }, kFailure, "ab"},
        {"ab", [](zeStringObj& s) { return s.append("cd"); }, kSuccess, "abcd"},
        {"abcd", [](zeStringObj& s) { return s.set("xyz", 2); }, kSuccess, "xy"},
        {"abcd", [](zeStringObj& s) { return s.set("x\0yz", 4); }, kSuccess, "x"},
        {"abcd", [](zeStringObj& s) { return s.set("xyz", -1); }, kFailure, "abcd"},
        // Text taken from the object itself.
        {"ab", [](zeStringObj& s) { return s.append(s.get()); }, kSuccess, "abab"},
        {"abc", [](zeStringObj& s) { return s.insertBefore(1, s.get() + 1); }, kSuccess, "abcbc"},
        {"abcdef", [](zeStringObj& s) { return s.set(s.get() + 2); }, kSuccess, "cdef"},
        {"x", [](zeStringObj& s) { return s.formatInt(-42); }, kSuccess, "-42"},
        {"x", [](zeStringObj& s) { return s.formatInt(std::numeric_limits<std::int64_t>::min()); }, kSuccess,
         "-9223372036854775808"},
        {"x", [](zeStringObj& s) { return s.formatFloat(0.1f); }, kSuccess, "0.1"},
        {"x", [](zeStringObj& s) { return s.formatFloat(-2.5f); }, kSuccess, "-2.5"},
        {"x", [](zeStringObj& s) { return s.formatFloat(1e20f); }, kSuccess, "1e+20"},
        {"x", [](zeStringObj& s) { return s.formatBool(true); }, kSuccess, "true"},
        {"x", [](zeStringObj& s) { return s.formatBool(false); }, kSuccess, "false"},
        {"dir/a.tar.GZ", [](zeStringObj& s) { return s.keepFileExtension() ? kSuccess : kFailure; }, kSuccess, "GZ"},
        {"dir.d/file", [](zeStringObj& s) { return s.keepFileExtension() ? kSuccess : kFailure; }, kFailure,
         "dir.d/file"},
        {"name", [](zeStringObj& s) { return s.keepFileExtension() ? kSuccess : kFailure; }, kFailure, "name"},
    };
    for (const Case& c : cases)
    {
        auto string = makeText(c.before);
        EXPECT_EQ(c.edit(*string), c.result) << c.before << " -> " << c.after;
        EXPECT_STREQ(string->get(), c.after) << c.before;
        EXPECT_EQ(string->length(), static_cast<std::int32_t>(std::strlen(c.after))) << c.before;
    }
}

// Reduces a result to -1, 0 or 1, so the table does not depend on the size of the difference.
int sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(zeStringObj, Comparisons)
{
    struct Case
    {
        const char* text;
        const char* other;
        int compare;
        int compareI;
    };
    // Bytes compare as unsigned: E9 (233) sorts after z (122). Ignoring case can reverse an order:
    // B (66) is below a (97), but b is above a. A text that continues past the other is greater,
    // and null counts as empty.
    const Case cases[] = {
        {"Hello", "hELLO", -1, 0}, {"abc", "abd", -1, -1},   {"abc", "ab", 1, 1},
        {nullptr, "", 0, 0},       {"", nullptr, 0, 0},      {"a", nullptr, 1, 1},
        {"\xE9", "z", 1, 1},       {"_l_arm", "_L_", 1, 1},  {"B", "a", -1, 1},
    };
    for (const Case& c : cases)
    {
        auto string = makeText(c.text);
        const std::string label = std::string(c.text ? c.text : "(null)") + " / " + (c.other ? c.other : "(null)");
        EXPECT_EQ(sign(string->compare(c.other)), c.compare) << label;
        EXPECT_EQ(sign(string->compareI(c.other)), c.compareI) << label;
    }
    auto string = makeText("Left_Arm");
    // With a limit of 5 only "Left_" and "lEFT_" are compared; the sixth characters, A and l,
    // differ. A limit of 0 compares nothing and reports equality.
    EXPECT_EQ(string->compareI("lEFT_leg", 5), 0);
    EXPECT_NE(string->compareI("lEFT_leg", 6), 0);
    EXPECT_EQ(string->compareI("anything", 0), 0);
}

TEST(zeStringObj, Searches)
{
    struct Case
    {
        const char* text;
        const char* needle;
        bool ignoreCase;
        std::int32_t position;
    };
    const Case containsCases[] = {
        {"l_arm", "l_", false, 0},  {"arm_l", "_l", false, 3}, {"ARM", "rm", false, -1}, {"ARM", "rm", true, 1},
        {"arm", "arms", false, -1}, {"arm", "", false, 0},     {"arm", nullptr, false, -1}, {nullptr, "a", false, -1},
    };
    for (const Case& c : containsCases)
        EXPECT_EQ(makeText(c.text)->contains(c.needle, c.ignoreCase), c.position) << c.text << " / " << c.needle;

    struct Token
    {
        const char* text;
        const char* token;
        std::int32_t index;
    };
    // A token has to match whole and in case, without its separator. Empty tokens still count
    // towards the index, so leg is 2 in "arm;;leg", but searching for an empty token gives -1.
    const Token tokenCases[] = {
        {"arm;leg", "leg", 1}, {"arm;leg", "arm", 0}, {"arm;leg", "le", -1}, {"arm;leg", "arm;", -1},
        {"arm;;leg", "leg", 2}, {"arm", "arm", 0},    {"", "a", -1},         {"arm;", "", -1},
        {"arm", nullptr, -1},  {"Arm", "arm", -1},
    };
    for (const Token& c : tokenCases)
        EXPECT_EQ(makeText(c.text)->findToken(c.token), c.index) << c.text << " / " << (c.token ? c.token : "(null)");
    EXPECT_EQ(makeText("a,b")->findToken("b", ','), 1);

    struct Extension
    {
        const char* text;
        const char* extension;
        bool matches;
    };
    // The extension is what follows the last dot, compared without regard to case, with or without
    // a leading dot in the argument. A dot before a slash or backslash belongs to a folder, and
    // "name." has an extension that is empty, not absent.
    const Extension extensionCases[] = {
        {"shader.ASD", "asd", true},       {"shader.asd", ".asd", true}, {"a.b.asd", "asd", true},
        {"dir.asd/shader", "asd", false},  {"dir.asd\\shader", "asd", false}, {"asd", "asd", false},
        {"key.file", "file", true},        {"key.files", "file", false}, {"shader.asd", nullptr, false},
        {"name.", "", true},
    };
    for (const Extension& c : extensionCases)
        EXPECT_EQ(makeText(c.text)->checkFileExtension(c.extension), c.matches) << c.text << " / " << c.extension;
}

TEST(zeStringObj, RewritingWithinItsRoomAllocatesNothing)
{
    auto string = makeText("a text long enough for the rest");
    // Read after makeText, so the buffer made there for 31 characters is not counted; the later
    // texts are shorter and have to reuse it.
    const std::int64_t before = defaultPoolAllocations();
    string->set("shorter");
    string->formatInt(123456);
    string->formatFloat(0.25f);
    string->append(" more");
    string->insertBefore(0, "x");
    string->toLower();
    EXPECT_EQ(defaultPoolAllocations(), before);
    // formatFloat replaces "123456" with "0.25", append makes it "0.25 more", and the insertion
    // puts x in front.
    EXPECT_STREQ(string->get(), "x0.25 more");
}

// A reader fills the field with whatever a file holds, then calls postFileRead.
TEST(zeStringObj, StoredBytesEndAtTheFirstZero)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    const Case cases[] = {
        {{'a', 'b', 'c'}, "abc"}, {{'a', 'b', 0, 'c', 'd', 0}, "ab"}, {{0}, ""}, {{}, nullptr},
    };
    for (const Case& c : cases)
    {
        auto string = makeText("old");
        // Makes the field exactly as long as the bytes, so the row abc has no terminator to stop
        // at.
        ASSERT_EQ(zeStringObj::k_text->allocateFieldMemory(string, static_cast<std::int32_t>(c.bytes.size())), kSuccess);
        std::copy(c.bytes.begin(), c.bytes.end(), string->_text.begin());
        // Until postFileRead has run, neither call may run past the field or find the c, which is
        // unterminated in the first row and behind a zero in the second.
        EXPECT_EQ(string->contains("c"), -1);
        EXPECT_LE(std::strlen(string->c_str()), c.bytes.size());
        string->postFileRead();
        EXPECT_STREQ(string->get(), c.text);
        EXPECT_EQ(string->length(), static_cast<std::int32_t>(c.text ? std::strlen(c.text) : 0));
    }
}

TEST(zeStringObjList, SortedNamesWithNoTextFirst)
{
    zeSmartPointer<zeStringObjList> list;
    list.adopt(zeStringObjList::_instantiate());
    const char* const names[] = {"leg", "Arm", nullptr, "arm", "leg"};
    // leg is added twice and kept once. The list holds its own reference, since the temporary from
    // makeText ends with the statement.
    for (const char* name : names)
        list->sortedAddUnique(makeText(name), zeStringObj::byteOrder);
    std::vector<std::string> sorted;
    for (std::int32_t i = 0; i < list->getCount(); ++i)
        sorted.emplace_back(list->get(i)->get() != nullptr ? list->get(i)->get() : "(null)");
    EXPECT_EQ(sorted, (std::vector<std::string>{"(null)", "Arm", "arm", "leg"}));
    EXPECT_EQ(list->sortedFind(makeText("arm"), zeStringObj::byteOrder), 2);
    // byteOrder sees empty text as equal to no text, so this finds the null entry.
    EXPECT_EQ(list->sortedFind(makeText(""), zeStringObj::byteOrder), 0);
    EXPECT_EQ(list->getElementClass(), zeStringObj::getClassMetaSafe());

    zeSmartPointer<zeObject> copy = list->createCopyRef(kZECopyDeep);
    auto* copied = static_cast<zeStringObjList*>(copy.get());
    // A deep copy has elements of its own; lowering its Arm leaves the original list unchanged, so
    // the two stop being alike.
    EXPECT_NE(copied->get(1), list->get(1));
    EXPECT_TRUE(copied->isAlikeDeep(list));
    copied->get(1)->toLower();
    EXPECT_FALSE(copied->isAlikeDeep(list));
}

} // namespace zeStringObjTest
