/*
 * Checks a registry of sections, keys and text values: parsing and writing the file format, typed
 * reading with defaults, storing values, merging and copying. Most tests build a registry from
 * text with makeRegistry, act on it and compare the one-line form from dump, which shows contents
 * and order together. Two rules run through them: text that cannot be loaded changes nothing, and
 * a value that would not read back the same is refused when it is set.
 */
#include <zesg/platform/core/zeRegistry.h>

#include <zesg/platform/core/zeReportWarning.h>
#include "tests/core/zeTemporaryFolder.h"

#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Core;

namespace zeRegistryTest {

class RegistryTest : public ::testing::Test
{
protected:
    Qel::Test::zeWarningCollector collector;
    // Refers to the collector's own list, so it must stay declared after collector: members are
    // initialised in the order of their declaration.
    std::vector<std::string>& warnings = collector.warnings;
};

// Empty text is valid and gives an empty registry. The check is an EXPECT because gtest's ASSERT
// macros need a function that returns void.
zeSmartPointer<zeRegistry> makeRegistry(std::string_view text)
{
    zeSmartPointer<zeRegistry> registry;
    registry.adopt(zeRegistry::_instantiate());
    EXPECT_EQ(registry->loadFromText(text, "test.ini"), kSuccess) << text;
    return registry;
}

// The whole contents on one line, "[Section] key=value ...", through the public reading API.
std::string dump(const zeRegistry* registry)
{
    std::string text;
    for (std::int32_t i = 0; i < registry->getSectionCount(); ++i)
    {
        const char* section = registry->getSectionName(i);
        // No space comes before a section, so two sections read as "[B] x=1 z=3[A] y=2" in the
        // expected texts.
        text += std::string("[") + section + "]";
        for (std::int32_t k = 0; k < registry->getKeyCount(section); ++k)
        {
            const char* value = nullptr;
            // The key name comes from the registry itself, so the lookup should replace the null.
            // Appending a null pointer to a string would be undefined.
            registry->getValue(section, registry->getKeyName(section, k), value, nullptr);
            text += std::string(" ") + registry->getKeyName(section, k) + "=" + value;
        }
    }
    return text;
}

TEST_F(RegistryTest, ParsesWellFormedText)
{
    struct Case
    {
        std::string_view text;
        const char* contents;
    };
    // The cases fix the format. A leading byte order mark and carriage returns are dropped, and
    // space around names, keys and values is trimmed. The first '=' splits an entry, so "k = a =
    // b" has the value "a = b". '#' and ';' open a comment only at the start of a line. A repeated
    // key takes the new value but keeps its place (k=1, j=2, k=3 gives "k=3 j=2"), a repeated
    // section goes on with the first one, and case matters in both.
    const Case cases[] = {
        {"", ""},
        {"# a comment\n; another\n\n \t \n", ""},
        {"[A]\nk = v\n", "[A] k=v"},
        {"[A]\r\nk=v\r\n", "[A] k=v"},
        {"\xEF\xBB\xBF[A]\nk = v", "[A] k=v"},
        {"  [ A ]  \n\tk\t=\t v w \n", "[A] k=v w"},
        {"[A]\nk = a = b\n", "[A] k=a = b"},
        {"[A]\nurl = x#y;z\n  # indented comment\n", "[A] url=x#y;z"},
        {"[A]\nk =\n", "[A] k="},
        {"[A]\nk = 1\nj = 2\nk = 3\n", "[A] k=3 j=2"},
        {"[B]\nx = 1\n[A]\ny = 2\n[B]\nz = 3\n", "[B] x=1 z=3[A] y=2"},
        {"[Empty]\n", "[Empty]"},
        {"[a]\nK = 1\nk = 2\n[A]\n", "[a] K=1 k=2[A]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dump(makeRegistry(c.text)), c.contents) << c.text;
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RegistryTest, MalformedTextIsReportedAndChangesNothing)
{
    struct Case
    {
        std::string_view text;
        int line;
        const char* problem;
    };
    const Case cases[] = {
        {"just text\n", 1, "neither a section header, an entry nor a comment"},
        {"# comment\nk = v\n[A]\n", 2, "an entry before the first section header"},
        {"[A]\n[B\nk = v\n", 2, "a section header without its closing ']'"},
        {"[A] ; comment\n", 1, "text after a section header"},
        {"[ ]\n", 1, "a section header without a name"},
        {"[A]\n = v\n", 2, "an entry without a key"},
        {"[A]\nk = v\n\nnot an entry", 4, "neither a section header, an entry nor a comment"},
        {std::string_view("[A]\nk = v\0w\n", 12), 2, "a zero byte in the line"},
    };
    // Shared by the cases, so each failed load must leave it as it was. Some texts have good lines
    // before the bad one, and those must not get in either.
    zeSmartPointer<zeRegistry> registry = makeRegistry("[Kept]\nk = v\n");
    for (const Case& c : cases)
    {
        warnings.clear();
        EXPECT_EQ(registry->loadFromText(c.text, "bad.ini"), kFailure) << c.text;
        // Fatal on purpose of the next line, which reads warnings[0]. A failed load reports one
        // problem and no follow-ups.
        ASSERT_EQ(warnings.size(), 1u) << c.text;
        EXPECT_EQ(warnings[0], "bad.ini:" + std::to_string(c.line) + ": " + c.problem);
        EXPECT_EQ(dump(registry), "[Kept] k=v") << c.text;
    }
}

TEST_F(RegistryTest, LoadsAndSavesFiles)
{
    zeTestSupport::zeTemporaryFolder folder;
    std::string path = folder.write("in.ini", "; settings\n[SceneGraph]\nmaxLightStateCount=16\n\n[Shaders]\n"
                                              "implementations = a.asd,b.asd\nempty =\n");
    // Starts with other contents to show that load replaces them: [Old] is gone afterwards and not
    // merged.
    zeSmartPointer<zeRegistry> registry = makeRegistry("[Old]\nk = v\n");
    ASSERT_EQ(registry->load(path.c_str()), kSuccess);
    EXPECT_EQ(dump(registry), "[SceneGraph] maxLightStateCount=16[Shaders] implementations=a.asd,b.asd empty=");

    std::string saved = folder.file("out.ini");
    ASSERT_EQ(registry->save(saved.c_str()), kSuccess);
    // Saving writes a normal form. The comment from the input is lost, '=' gets a space on both
    // sides, an empty value leaves no trailing space and a blank line separates sections.
    EXPECT_EQ(zeTestSupport::zeReadFile(saved), "[SceneGraph]\nmaxLightStateCount = 16\n\n[Shaders]\n"
                                                "implementations = a.asd,b.asd\nempty =\n");
    // A successful save must leave no temporary file next to its target.
    EXPECT_FALSE(std::filesystem::exists(saved + ".tmp"));
    zeSmartPointer<zeRegistry> reloaded = makeRegistry("");
    ASSERT_EQ(reloaded->load(saved.c_str()), kSuccess);
    EXPECT_TRUE(reloaded->isAlikeDeep(registry));
    EXPECT_EQ(registry->save(folder.file("no/such/folder.ini").c_str()), kFailure);
}

TEST_F(RegistryTest, FilesThatCannotBeReadFailQuietlyAndChangeNothing)
{
    zeTestSupport::zeTemporaryFolder folder;
    zeSmartPointer<zeRegistry> registry = makeRegistry("[Kept]\nk = v\n");
    for (const std::string& path : {folder.file("missing.ini"), folder.file("")})
        EXPECT_EQ(registry->load(path.c_str()), kFailure) << path;
    EXPECT_EQ(registry->load(nullptr), kFailure);
    EXPECT_EQ(dump(registry), "[Kept] k=v");
    // An unreadable file is told by the return value alone, unlike malformed text, which also
    // gives a warning.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RegistryTest, ReadsNumbersAndBooleans)
{
    zeSmartPointer<zeRegistry> registry = makeRegistry("[A]\nint = -42\nbig = 3000000000\njunk = 12abc\n"
                                                       "float = 1.5e3\nyes = Yes\noff = OFF\none = 1\nmaybe = maybe\n");
    struct IntCase
    {
        const char* key;
        bool found;
        std::int32_t value;
    };
    // A failed read stores the default 7 and does not leave the variable alone. 3000000000 exceeds
    // the largest 32-bit value, 2147483647; "12abc" has text after the number; "1.5e3" is refused
    // as an integer although it equals 1500.
    for (IntCase c : {IntCase{"int", true, -42}, {"big", false, 7}, {"junk", false, 7}, {"float", false, 7},
                      {"missing", false, 7}})
    {
        // Starts at a value other than the default, so a default that was never stored would show.
        std::int32_t value = 0;
        EXPECT_EQ(registry->getValue("A", c.key, value, 7), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    struct FloatCase
    {
        const char* key;
        bool found;
        float value;
    };
    // Whole numbers are valid floats, so "-42" is found here, while trailing text is still
    // refused.
    for (FloatCase c : {FloatCase{"float", true, 1500.0f}, {"int", true, -42.0f}, {"junk", false, 0.5f}})
    {
        float value = 0.0f;
        EXPECT_EQ(registry->getValue("A", c.key, value, 0.5f), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    struct BoolCase
    {
        const char* key;
        bool found;
        bool value;
    };
    // Words are matched without regard to case and "1" means true, but other numbers such as -42
    // are no booleans and give the default.
    for (BoolCase c : {BoolCase{"yes", true, true}, {"off", true, false}, {"one", true, true}, {"maybe", false, true},
                       {"int", false, true}})
    {
        bool value = false;
        EXPECT_EQ(registry->getValue("A", c.key, value, true), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(RegistryTest, ReadsTextAndLists)
{
    zeSmartPointer<zeRegistry> registry =
        makeRegistry("[A]\npath = /opt/zesg/shaders\nnames = Bip01, Bip01 Pelvis ,,Spine,\nempty =\n");
    const char* text = nullptr;
    EXPECT_TRUE(registry->getValue("A", "path", text, nullptr));
    EXPECT_STREQ(text, "/opt/zesg/shaders");
    EXPECT_TRUE(registry->getValue("A", "names", text, nullptr));
    // Read as text, a list keeps its commas and inner spaces. They are interpreted only when a
    // list is asked for.
    EXPECT_STREQ(text, "Bip01, Bip01 Pelvis ,,Spine,");
    EXPECT_FALSE(registry->getValue("A", "missing", text, "fallback"));
    EXPECT_STREQ(text, "fallback");

    using List = std::vector<std::string>;
    List list;
    EXPECT_TRUE(registry->getValue("A", "names", list, {}));
    // The text splits at its commas into five pieces. Each is trimmed and the two empty ones are
    // dropped, which leaves three; the space inside "Bip01 Pelvis" stays.
    EXPECT_EQ(list, (List{"Bip01", "Bip01 Pelvis", "Spine"}));
    // The key exists, so its empty value counts as found and gives an empty list, not the default.
    EXPECT_TRUE(registry->getValue("A", "empty", list, {"x"}));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(registry->getValue("A", "missing", list, {"x", "y"}));
    EXPECT_EQ(list, (List{"x", "y"}));
    EXPECT_FALSE(registry->getValue("B", "names", list, {}));
    EXPECT_FALSE(registry->getValue("A", nullptr, list, {}));
}

TEST_F(RegistryTest, StoringTheDefaultAddsOnlyAbsentKeys)
{
    zeSmartPointer<zeRegistry> registry = makeRegistry("[SceneGraph]\njunk = 12abc\n");
    std::int32_t count = 0;
    // Returns false although the default is stored, because the result tells whether the key was
    // there before the call. 7 is the number of the SceneGraph section.
    EXPECT_FALSE(registry->getValue(7, "maxLightStateCount", count, 256, true));
    EXPECT_EQ(count, 256);
    // The key exists but its text is no number. The caller gets 3, while the registry keeps
    // "12abc" so that a user's entry is not overwritten.
    EXPECT_FALSE(registry->getValue(7, "junk", count, 3, true));
    EXPECT_FALSE(registry->getValue(7, "cleared", count, 5, false));
    const char* text = nullptr;
    // A null default leaves nothing to store, so no key is added even though storing is asked for.
    EXPECT_FALSE(registry->getValue(7, "noText", text, nullptr, true));
    std::vector<std::string> list;
    // Storing creates the absent section as well and joins the list with ", ", a form that splits
    // back into the same two names.
    EXPECT_FALSE(registry->getValue("Shaders", "implementations", list, {"a.asd", "b.asd"}, true));
    EXPECT_EQ(dump(registry), "[SceneGraph] junk=12abc maxLightStateCount=256[Shaders] implementations=a.asd, b.asd");
}

TEST_F(RegistryTest, NumberedSectionsHaveNamesInFiles)
{
    zeSmartPointer<zeRegistry> registry =
        makeRegistry("[SceneGraph]\nmaxLightStateCount = 16\n[Shaders]\nshaderFilePath = s\n"
                     "[Compile]\ngenerateCompileGraphBounds = false\n");
    std::int32_t count = 0;
    EXPECT_TRUE(registry->getValue(zeRegistry::kSceneGraphSection, "maxLightStateCount", count, 0));
    EXPECT_EQ(count, 16);
    bool bounds = true;
    EXPECT_TRUE(registry->getValue(4, "generateCompileGraphBounds", bounds, true));
    EXPECT_FALSE(bounds);
    EXPECT_EQ(registry->findSection("SceneGraph"), 7);
    EXPECT_EQ(registry->findSection("Compile"), zeRegistry::kCompileSection);

    // The number is asked for and not written out, as the checks below hold for whatever number
    // the section has.
    std::int32_t shaders = registry->findSection("Shaders");
    EXPECT_EQ(registry->getKeyCount(shaders), 1);
    EXPECT_STREQ(registry->getKeyName(shaders, 0), "shaderFilePath");
    EXPECT_EQ(registry->getKeyName(shaders, 1), nullptr);
    EXPECT_EQ(registry->getKeyName(shaders, -1), nullptr);
    // The cast gives null the type const char*, without which the list would have no common
    // element type. "scenegraph" is missing because case matters.
    for (const char* missing : {"Missing", "scenegraph", static_cast<const char*>(nullptr)})
        EXPECT_EQ(registry->findSection(missing), -1);
    // Numbers that belong to no section count as empty sections and are no error.
    for (std::int32_t unnamed : {-1, 0, 5, shaders + 100})
        EXPECT_EQ(registry->getKeyCount(unnamed), 0) << unnamed;

    zeSmartPointer<zeRegistry> written = makeRegistry("");
    // Writing by number creates the section under the name it has in files. Number 5 has no such
    // name and could not be saved, so the write below is refused.
    EXPECT_TRUE(written->setValue(zeRegistry::kSceneGraphSection, "maxLightStateCount", 8));
    EXPECT_TRUE(written->setValue(4, "generateCompileGraphBounds", true));
    EXPECT_FALSE(written->setValue(5, "k", 1));
    EXPECT_EQ(dump(written), "[SceneGraph] maxLightStateCount=8[Compile] generateCompileGraphBounds=true");
}

TEST_F(RegistryTest, SetValuesReadBackAsGiven)
{
    zeSmartPointer<zeRegistry> registry = makeRegistry("");
    ASSERT_TRUE(registry->setValue("A", "int", -5));
    ASSERT_TRUE(registry->setValue("A", "float", 0.1f));
    ASSERT_TRUE(registry->setValue("A", "bool", false));
    ASSERT_TRUE(registry->setValue("A", "list", std::vector<std::string>{"a b", "c"}));
    ASSERT_TRUE(registry->setValue("A", "int", 6));
    std::int32_t i = 0;
    float f = 0.0f;
    bool b = true;
    std::vector<std::string> list;
    EXPECT_TRUE(registry->getValue("A", "int", i, 0));
    EXPECT_TRUE(registry->getValue("A", "float", f, 0.0f));
    EXPECT_TRUE(registry->getValue("A", "bool", b, true));
    EXPECT_TRUE(registry->getValue("A", "list", list, {}));
    EXPECT_EQ(i, 6);
    // Compared exactly: 0.1f is written as "0.1", short but still enough to give the same float
    // when parsed.
    EXPECT_EQ(f, 0.1f);
    EXPECT_FALSE(b);
    EXPECT_EQ(list, (std::vector<std::string>{"a b", "c"}));
    EXPECT_EQ(dump(registry), "[A] int=6 float=0.1 bool=false list=a b, c");
}

TEST_F(RegistryTest, SetValueRefusesTextThatWouldNotReadBack)
{
    zeSmartPointer<zeRegistry> registry = makeRegistry("[A]\nk = v\n");
    // Each key would change on reading: outer space is trimmed, '=' would end the key early, '['
    // would start a header, '#' and ';' a comment, and a line break would split the entry.
    for (const char* key : {"", " k", "k\t", "a=b", "[k", "#k", ";k", "k\nj", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(registry->setValue("A", key, "v")) << (key != nullptr ? key : "null");
    for (const char* value : {" v", "v ", "a\nb", "a\rb", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(registry->setValue("A", "k", value)) << (value != nullptr ? value : "null");
    for (const char* section : {"", " A", "a]b", "a\nb", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(registry->setValue(section, "k", "v")) << (section != nullptr ? section : "null");
    // "a,b" would come back as two items, the empty item would be dropped and " a" would lose its
    // space.
    for (const std::vector<std::string>& list : {std::vector<std::string>{"a,b"}, {"a", ""}, {" a"}})
        EXPECT_FALSE(registry->setValue("A", "k", list));
    EXPECT_FALSE(registry->setValue(zeRegistry::kFirstNamedSectionId + 1, "k", "v"));
    EXPECT_EQ(dump(registry), "[A] k=v");
}

TEST_F(RegistryTest, MergeAddsAndOverrides)
{
    zeSmartPointer<zeRegistry> base = makeRegistry("[A]\nx = 1\ny = 2\n[B]\nz = 3\n");
    zeSmartPointer<zeRegistry> over = makeRegistry("[A]\ny = 20\nw = 4\n[C]\n");
    // y is overridden in place, w is appended to [A], and [C] is added although it has no entries.
    // The registry merged from stays unchanged.
    base->merge(over);
    EXPECT_EQ(dump(base), "[A] x=1 y=20 w=4[B] z=3[C]");
    EXPECT_EQ(dump(over), "[A] y=20 w=4[C]");
    // Merging a registry into itself or merging null must do nothing. The first needs care, since
    // the entries being read belong to the registry being written.
    base->merge(base);
    base->merge(nullptr);
    EXPECT_EQ(dump(base), "[A] x=1 y=20 w=4[B] z=3[C]");

    // A cache hands out a new registry merged from the cached one; changing it leaves the cache.
    zeSmartPointer<zeRegistry> handedOut = makeRegistry("");
    handedOut->merge(base);
    EXPECT_TRUE(handedOut->isAlikeDeep(base));
    handedOut->setValue("A", "x", "changed");
    EXPECT_EQ(dump(base), "[A] x=1 y=20 w=4[B] z=3[C]");
}

TEST_F(RegistryTest, CopiesAndComparesItsContents)
{
    zeSmartPointer<zeRegistry> source = makeRegistry("[A]\nx = 1\n[B]\n");
    for (CopyMethod method : {kZECopyShallow, kZECopyDeep})
    {
        zeSmartPointer<zeRegistry> copy;
        // createCopy hands over one counted reference, which adopt takes without adding another.
        copy.adopt(zeRegistry::dynamicCast(source->createCopy(method)));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isAlikeShallow(source));
        EXPECT_TRUE(copy->isAlikeDeep(source));
        // Shallow copies own their contents too, so changing the copy leaves the source as it was
        // and both comparisons notice the difference.
        copy->setValue("A", "x", "2");
        EXPECT_FALSE(copy->isAlikeShallow(source));
        EXPECT_FALSE(copy->isAlikeDeep(source));
        EXPECT_EQ(dump(source), "[A] x=1[B]");
    }
    zeSmartPointer<zeRegistry> target = makeRegistry("[Z]\nq = 1\n");
    // Copying replaces the target's contents, so [Z] disappears, where merge would have kept it.
    ASSERT_EQ(target->copy(source, kZECopyShallow), kSuccess);
    EXPECT_EQ(dump(target), "[A] x=1[B]");
    target->resetFields(false);
    EXPECT_EQ(target->getSectionCount(), 0);
    EXPECT_FALSE(target->isAlikeDeep(source));
}

} // namespace zeRegistryTest
