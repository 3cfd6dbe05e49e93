#pragma once

#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/core/zeSmartPointer.h>

#include <string>

namespace Qel::Core {

/// The object system's process-wide state: the settings registry, and where the program and the
/// installation of the libraries live.
///
/// The registry is loaded from one settings file when the core object is made:
///   1. the file named by the environment variable ZESG_SETTINGS, when it is set and not empty;
///      one that cannot be loaded is reported and the registry starts empty;
///   2. otherwise zesg.ini in the application folder, when there is one.
/// The installation path is the value of ZESG_INSTALL_PATH: the libraries' own files (the shader
/// folder ...) may be installed apart from the program that uses them.
class ArkCore
{
public:
    static constexpr const char* kSettingsVariable = "ZESG_SETTINGS";
    static constexpr const char* kInstallationVariable = "ZESG_INSTALL_PATH";
    static constexpr const char* kSettingsFileName = "zesg.ini";

    /// The process's core object, made on first use and kept until the process ends.
    static ArkCore* get();

    /// Makes a core object the way the process's is made, from the environment as it is now.
    ArkCore();
    ArkCore(const ArkCore&) = delete;
    ArkCore& operator=(const ArkCore&) = delete;

    zeRegistry* getRegistry() const { return _registry; }
    /// The folder of the running executable, without a trailing separator; null when unknown.
    const char* getApplicationPath() const;
    /// The installation folder, or null when none is set.
    const char* getInstallationPath() const;
    /// The settings file the registry was loaded from, or null.
    const char* getSettingsPath() const;

private:
    void loadSettings();

    zeSmartPointer<zeRegistry> _registry;
    std::string _applicationPath;
    std::string _installationPath;
    std::string _settingsPath;
};

} // namespace Qel::Core
