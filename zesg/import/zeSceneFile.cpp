/*
 * Tells scene files from model files, reads either kind into one Loaded result, and writes a graph
 * back as a scene file. A scene file is read through the ZEB resource and its animations are
 * summarized from the graph, while a model's root, notes and animations come from the importer.
 * Saving stores the graph together with a scene info, which is what loading looks for first.
 */
#include <zesg/import/zeSceneFile.h>

#include <zesg/import/zeModelImporter.h>
#include <zesg/import/zeWarningCatcher.h>
#include <zesg/view/zeSceneAnimation.h>
#include <zesg/platform/core/zeDirEntry.h>
#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeResource.h>
#include <zesg/platform/core/zeZEBFormat.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Qel::Import {

bool zeSceneFile::isSceneFile(const std::string& path)
{
    // The name alone decides here, so a missing "a.zeb" still counts as a scene file and fails as
    // one. The comparison is case-sensitive: "a.ZEB" has to pass the check of its first bytes.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".zeb") == 0)
        return true;
    std::array<char, sizeof(Core::zeZEB::kMagic)> start{};
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened or is shorter than the magic fails the read and is left to the
    // importer.
    return file.read(start.data(), start.size()) && std::memcmp(start.data(), Core::zeZEB::kMagic, start.size()) == 0;
}

zeSceneFile::Loaded zeSceneFile::load(const std::string& path, std::string& error)
{
    Loaded loaded;
    loaded.isModel = !isSceneFile(path);
    if (!loaded.isModel)
    {
        if (loadSceneFile(path, loaded, error))
            loaded.animations = View::zeSceneAnimation::summarize(loaded.root);
        return loaded;
    }
    zeImportedModel model = zeModelImporter::import(path, error);
    loaded.root = model.root;
    loaded.notes = std::move(model.notes);
    loaded.animations = std::move(model.animations);
    return loaded;
}

bool zeSceneFile::loadSceneFile(const std::string& path, Loaded& loaded, std::string& error)
{
    // Constructed before the load because the error text below asks it to explain the failure.
    zeWarningCatcher warnings;
    zeSmartPointer<Core::zeDirectory> directory = Core::zeZEBResource.load(path.c_str());
    if (!directory || !directory->isLoadSuccessful())
    {
        error = path + ": cannot be read as a scene file" + warnings.explainFailure(path);
        return false;
    }
    loaded.sceneInfo = Sg::zeSceneInfo::dynamicCast(directory->getInfoByType(Sg::zeSceneInfo::getClassMeta()));
    if (loaded.sceneInfo && loaded.sceneInfo->getSceneGraph() != nullptr)
    {
        loaded.root = loaded.sceneInfo->getSceneGraph();
        return true;
    }
    // An info without a graph is dropped, so a sceneInfo that is kept always has `root` as its
    // graph.
    loaded.sceneInfo = nullptr;
    for (std::int32_t i = 0; i < directory->getSharedCount(); ++i)
        if (Sg::zeNode* node = Sg::zeNode::dynamicCast(directory->getShared(i)->getObject()))
        {
            loaded.root = node;
            return true;
        }
    error = path + ": the file holds no scene graph";
    return false;
}

zeSmartPointer<Sg::zeSceneInfo> zeSceneFile::describe(Sg::zeNode* root, const std::string& name)
{
    // The graph is set before the update calls, which gather their lists from it.
    zeSmartPointer<Sg::zeSceneInfo> info = Sg::zeSceneInfo::_instantiateRef();
    info->setName(name.c_str());
    info->setSceneGraph(root);
    info->updateTextureList();
    info->updateCameraList();
    info->updateAnimationTime();
    info->setUpVector(Math::zeVec3f(0, 1, 0));
    return info;
}

bool zeSceneFile::save(Sg::zeNode* root, const std::string& path, std::string& error)
{
    zeSmartPointer<Core::zeDirectory> directory = Core::zeDirectory::_instantiateRef();
    // The info takes the file name with its extension, "b.zeb" for "a/b.zeb". The root is also
    // added as an object of its own, under its own name, so `root` must not be null.
    directory->appendInfo(describe(root, std::filesystem::path(path).filename().string()));
    directory->addObject(root, root->getName());
    zeWarningCatcher warnings;
    if (Core::zeZEBResource.save(path.c_str(), directory) != kSuccess)
    {
        error = path + ": the scene file cannot be written" + warnings.explainFailure(path);
        return false;
    }
    return true;
}

} // namespace Qel::Import
