/*
 * Checks how a core finds its settings file, its registry, the application folder and the
 * installation path. The settings file is read while the core is constructed, so the tests arrange
 * the environment and the files first and build the core afterwards. ScopedVariable puts the
 * environment back at the end of its scope, and the fixture collects the warnings reported on the
 * way.
 */
#include <zesg/platform/core/ArkCore.h>

#include <zesg/platform/core/zeReportWarning.h>
#include "tests/core/zeTemporaryFolder.h"

#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

using namespace Qel;
using namespace Qel::Core;

namespace ArkCoreTest {

// Sets (or, with null, removes) an environment variable for one test and restores it afterwards.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : _name(name)
    {
        // The old value is copied before set runs, because changing the environment may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name))
            _old = old;
        set(value);
    }
    ~ScopedVariable() { set(_old ? _old->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const char* value)
    {
        if (value != nullptr)
            ::setenv(_name, value, 1);
        else
            ::unsetenv(_name);
    }

    // Not copied, so the name must outlive this object.
    const char* _name;
    // Empty when the variable did not exist, which the destructor tells apart from a variable
    // holding an empty text.
    std::optional<std::string> _old;
};

class ArkCoreTest : public ::testing::Test
{
protected:
    Qel::Test::zeWarningCollector collector;
    // Bound to a member of collector, which therefore has to be declared first.
    std::vector<std::string>& warnings = collector.warnings;
};

TEST_F(ArkCoreTest, LoadsTheSettingsFileNamedByTheEnvironment)
{
    zeTestSupport::zeTemporaryFolder folder;
    std::string path = folder.write("my.ini", "[SceneGraph]\nmaxLightStateCount = 12\n");
    ScopedVariable settings(ArkCore::kSettingsVariable, path.c_str());
    ArkCore core;
    EXPECT_STREQ(core.getSettingsPath(), path.c_str());
    std::int32_t count = 0;
    EXPECT_TRUE(core.getRegistry()->getValue(7, "maxLightStateCount", count, 256));
    EXPECT_EQ(count, 12);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ArkCoreTest, ReportsANamedSettingsFileThatCannotBeLoaded)
{
    zeTestSupport::zeTemporaryFolder folder;
    for (const std::string& path : {folder.file("missing.ini"), folder.write("bad.ini", "[SceneGraph]\nbroken\n")})
    {
        warnings.clear();
        ScopedVariable settings(ArkCore::kSettingsVariable, path.c_str());
        ArkCore core;
        EXPECT_EQ(core.getSettingsPath(), nullptr);
        // The malformed file has a valid section heading, yet nothing of it is kept.
        EXPECT_EQ(core.getRegistry()->getSectionCount(), 0);
        ASSERT_FALSE(warnings.empty());
        // Only the last warning is compared, which leaves room for more detailed ones before it.
        EXPECT_EQ(warnings.back(), "the settings file " + path + " named by ZESG_SETTINGS was not loaded");
    }
}

TEST_F(ArkCoreTest, LoadsTheSettingsFileBesideTheApplication)
{
    ScopedVariable settings(ArkCore::kSettingsVariable, nullptr);
    std::string path = std::string(ArkCore().getApplicationPath()) + "/" + ArkCore::kSettingsFileName;
    // A file already there is left alone, since the test would overwrite and then delete it.
    if (std::filesystem::exists(path))
        GTEST_SKIP() << path << " belongs to someone else";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the core reads it.
    std::ofstream(path) << "[Shaders]\nshaderFilePath = here\n";
    ArkCore core;
    // Removed before the checks, so a failing one cannot leave the file behind for later tests.
    std::filesystem::remove(path);
    EXPECT_STREQ(core.getSettingsPath(), path.c_str());
    EXPECT_EQ(core.getRegistry()->getKeyCount("Shaders"), 1);
    EXPECT_EQ(ArkCore().getSettingsPath(), nullptr);
}

TEST_F(ArkCoreTest, KnowsWhereTheProgramAndTheInstallationAre)
{
    ArkCore* process = ArkCore::get();
    EXPECT_EQ(ArkCore::get(), process);
    ASSERT_NE(process->getRegistry(), nullptr);
    // The folder holds the program the C library knows by its own name.
    std::filesystem::path folder = process->getApplicationPath();
    EXPECT_TRUE(folder.is_absolute());
    // Compares the files themselves rather than their paths, so symbolic links do not matter.
    EXPECT_TRUE(std::filesystem::equivalent(folder / program_invocation_short_name, "/proc/self/exe"));

    {
        // The inner scope ends before the next ScopedVariable saves the value it will restore.
        ScopedVariable installation(ArkCore::kInstallationVariable, "/opt/zesg");
        EXPECT_STREQ(ArkCore().getInstallationPath(), "/opt/zesg");
    }
    ScopedVariable installation(ArkCore::kInstallationVariable, nullptr);
    EXPECT_EQ(ArkCore().getInstallationPath(), nullptr);
}

} // namespace ArkCoreTest
