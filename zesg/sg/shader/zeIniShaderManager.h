#pragma once

#include <zesg/platform/core/zeFolder.h>
#include <zesg/platform/core/zeObject.h>

#include <string>
#include <vector>

namespace Qel::Sg {

class zeShaderFactoryList;
class zeShaderInfo;

/// Finds the shader folder and registers one zeIniShaderFactory per description file in the
/// system's zeShaderInfo. Registering the class refreshes the factory list; unregistering it
/// drops the shader folder.
///
/// The folder is `shaderFilePath` of the process registry's `Shaders` section, else the first
/// `shaders` sub-folder (any case) of the working folder, the installation folder or the
/// application folder. The description files are the `implementations` list of that section,
/// else every `.asd` file (any case) of the folder.
class zeIniShaderManager : public Core::zeObject
{
    ZE_OBJECT(zeIniShaderManager, Core::zeObject)

public:
    static constexpr const char* kSectionName = "Shaders";

    /// Finds the folder again and replaces the registered factories by one per description
    /// file; a factory in GLOBAL_CACHE mode takes over the cache of the one it replaces.
    /// Factories whose file is gone, or no longer describes a shader, are dropped.
    static void refreshFactoryList();
    /// The shader folder, or null when none was found.
    static Core::zeFolder* getShaderFolder();
    /// The full path of `fileName` in the shader folder when it names a readable file inside
    /// it; null when there is no folder, the file is missing or the name is refused (absolute,
    /// with `..`, or a link leaving the folder). The text lives until the next call.
    static const char* getShaderFilePath(const char* fileName);
    /// `dir` joined with its first sub-folder named `shaders` (any case), or "" when `dir` is
    /// null, empty or has none.
    static std::string findShaderPath(const char* dir);
    /// Creates a factory per file name and registers those that read; a factory replaces the
    /// registered one of the same name (taking over its cache when both are in GLOBAL_CACHE
    /// mode). Returns the number registered.
    static std::int32_t registerImplementations(zeShaderInfo* info, const std::vector<std::string>& fileNames);

    static void arkRegisterUser();

private:
    /// The same, taking over the caches of the factories of `previous` (the list before a refresh).
    static std::int32_t registerImplementations(zeShaderInfo* info, const std::vector<std::string>& fileNames,
                                                const zeShaderFactoryList* previous);
};

} // namespace Qel::Sg
