/*
 * Finds the folder that holds the shader descriptions and puts a factory for each description that
 * reads into the system's shader info. Registering the class starts a scan, which resolves the
 * folder, lists the file names, sets the old factories aside and registers new ones. The folder
 * has to be in place before the first factory is made, because factories read their files inside
 * it. Later path lookups share the same folder.
 */
#include <zesg/sg/shader/zeIniShaderManager.h>

#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeStringObj.h>
#include <zesg/platform/utils/zeGetRegistryValue.h>
#include <zesg/sg/shader/zeIniShaderFactory.h>
#include <zesg/sg/shader/zeShaderInfo.h>

#include <filesystem>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeIniShaderManager, zeShaderInfo, zeIniShaderFactory)

namespace {

zeSmartPointer<Core::zeFolder> gShaderFolder;
std::string gLastFilePath;

void dropShaderFolder()
{
    gShaderFolder = nullptr;
}

std::string findFolderPath()
{
    const char* configured = nullptr;
    // A configured path wins as it stands, without a check that it exists; the search below runs
    // only when this lookup fails.
    if (Utils::zeGetRegistryValue(nullptr, zeIniShaderManager::kSectionName, "shaderFilePath", configured, ""))
        return configured;
    const Core::ArkCore* core = Core::ArkCore::get();
    for (const char* dir : {".", core->getInstallationPath(), core->getApplicationPath()})
    {
        std::string found = zeIniShaderManager::findShaderPath(dir);
        if (!found.empty())
            return found;
    }
    return {};
}

std::vector<std::string> findFileNames(const Core::zeFolder* folder)
{
    std::vector<std::string> names;
    // A configured list also fixes the order of registration, which decides between files that
    // give the same factory name.
    if (Utils::zeGetRegistryValue(nullptr, zeIniShaderManager::kSectionName, "implementations", names, {}))
        return names;
    return folder != nullptr ? folder->listFiles(".asd") : names;
}

void inheritCache(zeShaderFactory* factory, const zeShaderFactory* old)
{
    // Either cast gives null for a factory of another class, and then no cache is handed on.
    auto* to = zeIniShaderFactory::dynamicCast(factory);
    auto* from = zeIniShaderFactory::dynamicCast(old);
    if (to != nullptr && from != nullptr && to->getFileCachingMode() == zeShaderFactory::GLOBAL_CACHE &&
        from->getFileCachingMode() == zeShaderFactory::GLOBAL_CACHE)
        to->takeFileCache(from);
}

} // namespace

void zeIniShaderManager::arkRegisterUser()
{
    _Meta->registerClassDestructor(dropShaderFolder);
    refreshFactoryList();
}

void zeIniShaderManager::refreshFactoryList()
{
    zeShaderInfo* info = zeShaderInfo::getSystemShaderInfo();
    // Leaving here keeps the folder of an earlier scan.
    if (info == nullptr)
        return;
    std::string path = findFolderPath();
    // Cleared first, so a scan that finds no path does not keep the earlier folder.
    gShaderFolder = nullptr;
    if (!path.empty())
    {
        gShaderFolder.adopt(Core::zeFolder::_instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic)));
        gShaderFolder->setPath(path.c_str());
    }
    // The old factories are kept aside only to hand their caches on: a second scan must leave
    // the list as the folder is now, not add to what an earlier scan found.
    zeSmartPointer<zeShaderFactoryList> previous = zeShaderFactoryList::_instantiateRef();
    previous->concatenate(info->getFactoryList());
    // Has to follow the copy above; the other way round, no old factory would be left to inherit
    // from.
    info->getFactoryList()->removeAll();
    registerImplementations(info, findFileNames(gShaderFolder), previous);
}

Core::zeFolder* zeIniShaderManager::getShaderFolder()
{
    return gShaderFolder.get();
}

const char* zeIniShaderManager::getShaderFilePath(const char* fileName)
{
    if (gShaderFolder == nullptr)
        return nullptr;
    gLastFilePath = gShaderFolder->getContainedFilePath(fileName);
    return gLastFilePath.empty() ? nullptr : gLastFilePath.c_str();
}

std::string zeIniShaderManager::findShaderPath(const char* dir)
{
    if (dir == nullptr || *dir == '\0')
        return {};
    zeSmartPointer<Core::zeFolder> folder = Core::zeFolder::_instantiateRef();
    folder->setPath(dir);
    for (const std::string& name : folder->listFolders())
    {
        zeSmartPointer<Core::zeStringObj> text = Core::zeStringObj::_instantiateRef();
        text->set(name.c_str());
        if (text->compareI("shaders") == 0)
            return (std::filesystem::path(dir) / name).string();
    }
    return {};
}

std::int32_t zeIniShaderManager::registerImplementations(zeShaderInfo* info, const std::vector<std::string>& fileNames)
{
    // Here the live list is also the source of caches, so a cache must be taken over before its
    // old factory is removed.
    return info != nullptr ? registerImplementations(info, fileNames, info->getFactoryList()) : 0;
}

std::int32_t zeIniShaderManager::registerImplementations(zeShaderInfo* info, const std::vector<std::string>& fileNames,
                                                         const zeShaderFactoryList* previous)
{
    std::int32_t registered = 0;
    zeShaderFactoryList* list = info->getFactoryList();
    for (const std::string& fileName : fileNames)
    {
        zeSmartPointer<zeIniShaderFactory> factory;
        factory.adopt(zeIniShaderFactory::_instantiateFromPool(Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic)));
        // A file that does not read is skipped before any lookup, so it replaces nothing.
        if (!factory->setImplementationName(fileName.c_str()))
            continue;
        std::int32_t old = previous->findByName(factory->getName());
        if (old >= 0)
            inheritCache(factory, previous->get(old));
        // After a refresh the list starts empty, so a match means two files of one scan share a
        // factory name. If a.asd and b.asd both give the name Glow, b's factory replaces a's and
        // the count returned is 2.
        std::int32_t replaced = list->findByName(factory->getName());
        if (replaced >= 0)
            list->remove(replaced);
        list->append(factory);
        ++registered;
    }
    return registered;
}

} // namespace Qel::Sg
