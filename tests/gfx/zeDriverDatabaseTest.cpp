/*
 * Feeds rule text to a driver database and checks what ends up in a registry section. Properties
 * describe the device, rules are parsed from memory, and applying them writes the values whose
 * conditions hold against those properties. The fixture swaps in a warning handler that stores its
 * text in a global, which the malformed-text cases read back. Other cases cover the rule limit,
 * deep copies, and keys that must survive when overwriting is off.
 */
#include <zesg/platform/gfx/zeDriverDatabase.h>

#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/gfx/zeGenericCapabilityManager.h>

#include <gtest/gtest.h>

#include <string>

namespace zeDriverDatabaseTest {

using namespace Qel;
using Core::zeRegistry;
using Gfx::zeDriverDatabase;

std::string gLastWarning;
// The handler is a plain function with no context argument, so the text reaches the tests through
// the global; it is copied because the pointer need not outlive the call.
int recordWarning(const char* text, const char*)
{
    gLastWarning = text;
    return Core::kZEWarningContinue;
}

class zeDriverDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { _previous = Core::zeSetWarningHandler(recordWarning); }
    // Putting the former handler back keeps later tests in the same process from reporting into
    // this one's global.
    void TearDown() override { Core::zeSetWarningHandler(_previous); }

    // Runs one rule text through a fresh database and registry, so no case sees another's rules.
    // The key starts as "start", which therefore comes back when no rule applies.
    std::string implementationFor(const char* rules)
    {
        zeSmartPointer<zeDriverDatabase> database = zeDriverDatabase::_instantiateRef();
        database->addSubProperty("TEXTURE_UNITS", "4", zeDriverDatabase::kDeviceProperty);
        database->addSubProperty("glow", "true", zeDriverDatabase::kBoolProperty);
        database->addSubProperty("vendor", "Mesa", zeDriverDatabase::kDeviceProperty);
        EXPECT_EQ(database->loadFromMemory(rules, "rules.txt"), kSuccess) << gLastWarning;
        zeSmartPointer<zeRegistry> registry = zeRegistry::_instantiateRef();
        registry->setValue("configuration", "implementation", "start");
        database->applySettings(registry, "configuration", true);
        const char* value = nullptr;
        registry->getValue("configuration", "implementation", value, "");
        // The conversion to std::string copies the text before the registry goes out of scope.
        return value;
    }

    Core::zeWarningHandler _previous = nullptr;
};

TEST_F(zeDriverDatabaseTest, LaterRulesWhoseConditionsHoldWin)
{
    // The cases pin the comparison rules. Text compares without regard to case ("Mesa" equals
    // "mesa"), numbers by value (4 <= 4.0 holds), and ordering a non-number or testing a missing
    // property makes the condition false, even for missing == 0.
    struct Case
    {
        const char* rules;
        const char* expected;
    } cases[] = {
        {"", "start"},
        {"implementation = fixed", "fixed"},
        {"implementation = a\nif TEXTURE_UNITS >= 4 then implementation = b", "b"},
        {"implementation = a\nif TEXTURE_UNITS > 4 then implementation = b", "a"},
        {"if TEXTURE_UNITS >= 2 and glow == TRUE then implementation = glow", "glow"},
        {"if TEXTURE_UNITS >= 2 and glow != true then implementation = glow", "start"},
        {"if vendor == mesa then implementation = soft", "soft"},
        {"if vendor < 3 then implementation = never", "start"},
        {"if missing == 0 then implementation = never", "start"},
        {"# comment\n; another\n\n  if TEXTURE_UNITS <= 4.0 then implementation = x  \r\n", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(implementationFor(c.rules), c.expected) << c.rules;
}

TEST_F(zeDriverDatabaseTest, MalformedTextIsReportedAndAddsNothing)
{
    // One bad line rejects the whole text: "ok = 1" is valid, yet the bad key after it leaves the
    // rule count at 0. The last entry chains 17 conditions, more than one rule accepts.
    const char* malformed[] = {
        "implementation",
        "if TEXTURE_UNITS >= 2 implementation = x",
        "if then implementation = x",
        "if TEXTURE_UNITS ~ 2 then implementation = x",
        "if TEXTURE_UNITS >= then implementation = x",
        "if TEXTURE UNITS >= 2 then implementation = x",
        "= value",
        "ok = 1\nbad key = 2",
        ("if a == 1 and b == 2 and c == 3 and d == 4 and e == 5 and f == 6 and g == 7 and h == 8 and i == 9 "
         "and j == 1 and k == 1 and l == 1 and m == 1 and n == 1 and o == 1 and p == 1 and q == 1 then x = 1"),
    };
    for (const char* text : malformed)
    {
        zeSmartPointer<zeDriverDatabase> database = zeDriverDatabase::_instantiateRef();
        // Without clearing, a message left by the previous text could satisfy the search below.
        gLastWarning.clear();
        EXPECT_NE(database->loadFromMemory(text, "rules.txt"), kSuccess) << text;
        EXPECT_EQ(database->getRuleCount(), 0) << text;
        EXPECT_NE(gLastWarning.find("rules.txt, line "), std::string::npos) << text;
    }
    zeSmartPointer<zeDriverDatabase> database = zeDriverDatabase::_instantiateRef();
    // The explicit length of 12 carries the string past its embedded zero (6 + 1 + 5 characters);
    // without it the text would end after "a = 1" and its newline, and parse as a valid rule.
    EXPECT_NE(database->loadFromMemory(std::string("a = 1\n\0b = 2", 12), "zero"), kSuccess);
}

TEST_F(zeDriverDatabaseTest, RuleCountIsBounded)
{
    std::string text;
    // Repeated keys are not merged: each identical line takes up a rule, which is how the limit is
    // reached exactly.
    for (std::int32_t i = 0; i < zeDriverDatabase::kMaxRules; ++i)
        text += "k = v\n";
    zeSmartPointer<zeDriverDatabase> database = zeDriverDatabase::_instantiateRef();
    ASSERT_EQ(database->loadFromMemory(text, "many"), kSuccess);
    // A single further rule is refused, and the rules already loaded stay.
    EXPECT_NE(database->loadFromMemory("one = more", "more"), kSuccess);
    EXPECT_EQ(database->getRuleCount(), zeDriverDatabase::kMaxRules);
}

TEST_F(zeDriverDatabaseTest, DeviceInfoCopiesAndKeptKeys)
{
    zeSmartPointer<Gfx::zeGenericCapabilityManager> manager = Gfx::zeGenericCapabilityManager::_instantiateRef();
    zeSmartPointer<zeDriverDatabase> database = zeDriverDatabase::_instantiateRef();
    database->fillDeviceInfo(manager);
    // This must stop the test on null, because std::stoi below would build a string from the
    // pointer.
    ASSERT_NE(database->getProperty("LIGHTS"), nullptr);
    EXPECT_EQ(std::stoi(database->getProperty("LIGHTS")), manager->getUnitCount(Gfx::ZE_GFX_CAPABILITY_LIGHTS));
    EXPECT_EQ(database->getPropertyCode("TEXTURE_UNITS"), zeDriverDatabase::kDeviceProperty);
    EXPECT_EQ(database->getPropertyCode("absent"), -1);

    ASSERT_EQ(database->loadFromMemory("a = new\nb = new\nif LIGHTS >= 0 then c.file = x.vs", "r"), kSuccess);
    zeSmartPointer<zeDriverDatabase> copy;
    copy.adopt(static_cast<zeDriverDatabase*>(database->createCopy(Core::kZECopyDeep)));
    EXPECT_TRUE(copy->isAlikeDeep(database));
    EXPECT_EQ(copy->getRuleCount(), 3);
    EXPECT_STREQ(copy->getRuleKey(2), "c.file");
    EXPECT_STREQ(copy->getRuleValue(2), "x.vs");

    zeSmartPointer<zeRegistry> registry = zeRegistry::_instantiateRef();
    registry->setValue("s", "a", "old");
    // Three rules hold, but with overwriting off the existing "a" is skipped, so 2 values are
    // written. The third depends on LIGHTS, so the count also shows that the copy carried the
    // properties over.
    EXPECT_EQ(copy->applySettings(registry, "s", false), 2) << "a was there before and stays";
    const char* value = nullptr;
    registry->getValue("s", "a", value, "");
    EXPECT_STREQ(value, "old");
    // Resetting drops both the rules and the properties.
    copy->resetFields(false);
    EXPECT_EQ(copy->getRuleCount(), 0);
    EXPECT_EQ(copy->getProperty("LIGHTS"), nullptr);
}

} // namespace zeDriverDatabaseTest
