/*
 * Writes small scenes into a temporary folder and registers that folder with the scene resource,
 * so that tests can load them by bare file name. The folder is set up on first use, and writing a
 * scene goes through it, so callers need no setup of their own.
 */
#include "tests/sg/scene/zeSceneTestFiles.h"

#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeResource.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeGroup.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace Qel::Test {

const std::string& sceneTestFolder()
{
    // The initializer of a static local runs once. The process id keeps test processes that run
    // side by side out of each other's files.
    static const std::string folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ze_scene_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        Core::zeZEBResource.addSearchPath(path.string().c_str());
        Sg::zeArkRegisterForZEBFiles();
        return path.string();
    }();
    return folder;
}

zeSmartPointer<Sg::zeSceneInfo> writeScene(const std::string& name, Sg::zeNode* root, bool update)
{
    zeSmartPointer<Sg::zeSceneInfo> info = Sg::zeSceneInfo::_instantiateRef();
    info->setName(name.c_str());
    info->setSceneGraph(root);
    if (update)
    {
        info->updateTextureList();
        info->updateCameraList();
        info->updateAnimationTime();
    }
    zeSmartPointer<Core::zeDirectory> directory = Core::zeDirectory::_instantiateRef();
    directory->appendInfo(info);
    directory->addObject(root, nullptr);
    const std::string path = sceneTestFolder() + "/" + name;
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed save is reported
    // and the function goes on.
    EXPECT_EQ(Core::zeZEBResource.save(path.c_str(), directory), kSuccess) << path;
    // Drops whatever the resource holds under this name, so that a later load gets the file just
    // written.
    Core::zeZEBResource.unload(name.c_str());
    return info;
}

zeSmartPointer<Sg::zeGroup> namedGroup(const char* name)
{
    zeSmartPointer<Sg::zeGroup> group = Sg::zeGroup::_instantiateRef();
    group->setName(name);
    return group;
}

} // namespace Qel::Test
