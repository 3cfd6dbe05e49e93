#pragma once

// A shader folder of its own for one test, made the process's shader folder while it lives.

#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/core/zeSmartPointer.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace Qel::Test {

class zeShaderTestFolder
{
public:
    /// Makes an empty folder and makes it the shader folder (through the registry's `Shaders`
    /// section); refresh() registers the files written since.
    zeShaderTestFolder();
    /// Removes the folder, puts the registry back and refreshes the factory list.
    ~zeShaderTestFolder();
    zeShaderTestFolder(const zeShaderTestFolder&) = delete;
    zeShaderTestFolder& operator=(const zeShaderTestFolder&) = delete;

    /// Writes `text` to `name` in the folder (sub-folders made as needed).
    void write(const std::string& name, std::string_view text) const;
    void remove(const std::string& name) const;
    const std::filesystem::path& path() const { return _path; }
    /// Registers the factories of the folder as it is now.
    void refresh() const;
    /// Lists only `names` (comma-separated) as the implementations to register.
    void setImplementations(const char* names) const;

private:
    std::filesystem::path _path;
    zeSmartPointer<Core::zeRegistry> _saved;
};

} // namespace Qel::Test
