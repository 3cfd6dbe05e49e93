/*
 * Gives a test its own shader folder by redirecting the registry, and undoes that when the object
 * dies. A refresh works from the folder the registry names at that moment, so files written later
 * need another one.
 */
#include "tests/sg/shader/zeShaderTestFolder.h"

#include <zesg/sg/shader/zeIniShaderManager.h>

#include <fstream>
#include <unistd.h>

namespace Qel::Test {

namespace {

// Keeps folder names distinct within one process; the process id does so between processes.
std::int32_t gNext = 0;

}

zeShaderTestFolder::zeShaderTestFolder()
    : _path(std::filesystem::temp_directory_path() /
            ("ze_shader_tests-" + std::to_string(::getpid()) + "-" + std::to_string(gNext++)))
{
    std::filesystem::create_directories(_path / "shaders");
    Core::zeRegistry* registry = Core::ArkCore::get()->getRegistry();
    // Copied before the next line changes the setting, because the destructor restores the
    // registry from it.
    _saved.adopt(static_cast<Core::zeRegistry*>(registry->createCopy(Core::kZECopyDeep)));
    registry->setValue(Sg::zeIniShaderManager::kSectionName, "shaderFilePath", (_path / "shaders").c_str());
    refresh();
}

zeShaderTestFolder::~zeShaderTestFolder()
{
    Core::ArkCore::get()->getRegistry()->copy(_saved, Core::kZECopyDeep);
    // The error_code overload reports file system errors without throwing, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
    // Comes after the registry is restored, or the refresh would look in the removed folder.
    Sg::zeIniShaderManager::refreshFactoryList();
}

void zeShaderTestFolder::write(const std::string& name, std::string_view text) const
{
    std::filesystem::path file = _path / "shaders" / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void zeShaderTestFolder::remove(const std::string& name) const
{
    std::filesystem::remove(_path / "shaders" / name);
}

void zeShaderTestFolder::refresh() const
{
    Sg::zeIniShaderManager::refreshFactoryList();
}

void zeShaderTestFolder::setImplementations(const char* names) const
{
    Core::ArkCore::get()->getRegistry()->setValue(Sg::zeIniShaderManager::kSectionName, "implementations", names);
}

} // namespace Qel::Test
