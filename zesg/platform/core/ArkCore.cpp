/*
 * Builds the process-wide core object: it finds the executable's folder, reads the installation
 * path from the environment, then loads the registry from one settings file. The paths are fixed
 * during construction, so the getters can hand out pointers into the stored strings.
 */
#include <zesg/platform/core/ArkCore.h>

#include <zesg/platform/core/zeReportWarning.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Qel::Core {

namespace {

std::string environmentValue(const char* name)
{
    // std::getenv gives null for an unset variable, and a std::string can't be built from null.
    // Unset and empty therefore look alike to callers.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string executableFolder()
{
    std::error_code error;
    // The error_code overload reports failure without throwing; the folder is then empty and
    // loadSettings skips zesg.ini.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : executable.parent_path().string();
}

const char* textOrNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

ArkCore* ArkCore::get()
{
    // Never destroyed: static objects may read settings while the process ends.
    static ArkCore* core = new ArkCore();
    return core;
}

ArkCore::ArkCore()
    : _applicationPath(executableFolder()), _installationPath(environmentValue(kInstallationVariable))
{
    // Must come before loadSettings, which calls through the registry pointer.
    _registry.adopt(zeRegistry::_instantiateFromPool(zeGetMemoryPool(kZEMemoryPoolStatic)));
    loadSettings();
}

void ArkCore::loadSettings()
{
    std::string named = environmentValue(kSettingsVariable);
    if (!named.empty())
    {
        if (_registry->load(named.c_str()) == kSuccess)
            _settingsPath = named;
        else
            zeReportWarning("the settings file %s named by %s was not loaded", named.c_str(), kSettingsVariable);
        // Returns even after a failed load, so a misspelt name doesn't silently fall back to
        // zesg.ini.
        return;
    }
    if (_applicationPath.empty())
        return;
    std::string beside = _applicationPath + "/" + kSettingsFileName;
    if (_registry->load(beside.c_str()) == kSuccess)
        _settingsPath = beside;
}

const char* ArkCore::getApplicationPath() const
{
    return textOrNull(_applicationPath);
}

const char* ArkCore::getInstallationPath() const
{
    return textOrNull(_installationPath);
}

const char* ArkCore::getSettingsPath() const
{
    return textOrNull(_settingsPath);
}

} // namespace Qel::Core
