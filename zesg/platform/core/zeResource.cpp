/*
 * Turns scene file names into paths, keeps one directory per loaded path, and links objects to
 * information objects by name. Loading, unloading and lookup all go through findLoaded, which
 * compares resolved paths, so different spellings of one file share an entry. The resource passes
 * itself to the reader and writer as their linker. findExternal answers only while save runs, from
 * an index of the directory being saved, whereas resolveExternal searches the system directory and
 * the loaded files.
 */
#include <zesg/platform/core/zeResource.h>

#include <zesg/platform/core/ArkCore.h>
#include <zesg/platform/core/zeExternalInfoEntry.h>
#include <zesg/platform/core/zeInfo.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace Qel::Core {

namespace {

// Gives an empty string unless the candidate is a regular file. Links and dot segments are
// resolved so that equal files yield equal strings, and the error-code overloads report failure
// without throwing.
std::string existingPath(const std::filesystem::path& candidate)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidate, error))
        return {};
    std::filesystem::path canonical = std::filesystem::weakly_canonical(candidate, error);
    return error ? candidate.string() : canonical.string();
}

} // namespace

std::string zeResource::findFile(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return {};
    std::filesystem::path path(name);
    if (path.is_absolute())
        return existingPath(path);
    // The first hit wins: with search folder "/data", "tree/a" is tried as given, then under the
    // application's folder, then as "/data/tree/a".
    if (std::string found = existingPath(path); !found.empty())
        return found;
    if (const char* application = ArkCore::get()->getApplicationPath())
        if (std::string found = existingPath(std::filesystem::path(application) / path); !found.empty())
            return found;
    for (const std::string& folder : _searchPaths)
        if (std::string found = existingPath(std::filesystem::path(folder) / path); !found.empty())
            return found;
    return {};
}

void zeResource::addSearchPath(const char* folder)
{
    if (folder != nullptr && folder[0] != '\0')
        _searchPaths.emplace_back(folder);
}

// The result points into _loaded, so adding or erasing an entry invalidates it. A name that
// resolves to no file matches nothing.
const zeResource::Loaded* zeResource::findLoaded(const char* name) const
{
    std::string path = findFile(name);
    for (const Loaded& loaded : _loaded)
        if (!path.empty() && loaded.path == path)
            return &loaded;
    return nullptr;
}

zeSmartPointer<zeDirectory> zeResource::load(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (const Loaded* loaded = findLoaded(name))
        return loaded->directory;
    zeSmartPointer<zeDirectory> directory = zeDirectory::_instantiateRef();
    directory->setName(name);
    std::string path = findFile(name);
    zeZEBContents contents;
    if (path.empty())
    {
        // The result is ignored: with no path to file it under, the directory is returned unkept
        // and without the success mark.
        zeZEBReader(this).readFile(name, contents);
        return directory;
    }
    if (zeZEBReader(this).readFile(path.c_str(), contents) != kSuccess)
        return directory;
    directory->setContents(contents);
    directory->setLoadSuccessful(true);
    // Only a successful read gets here, so a failed name is read again on the next load.
    _loaded.push_back({path, directory});
    return directory;
}

zeResult zeResource::unload(const char* name)
{
    const Loaded* loaded = findLoaded(name);
    if (loaded == nullptr)
        return kFailure;
    // The pointer's distance from the start of the array gives the position to erase, for example
    // 2 for the third file.
    _loaded.erase(_loaded.begin() + (loaded - _loaded.data()));
    return kSuccess;
}

zeDirectory* zeResource::getDirectory(const char* name) const
{
    const Loaded* loaded = findLoaded(name);
    return loaded != nullptr ? loaded->directory.get() : nullptr;
}

zeDirectory* zeResource::getSystemDirectory()
{
    if (!_system)
    {
        _system = zeDirectory::_instantiateRefFromPool(zeGetMemoryPool(kZEMemoryPoolStatic));
        _system->setName("system");
    }
    return _system.get();
}

zeInfo* zeResource::getInfoByType(const zeMetaObject* meta) const
{
    if (_system)
        if (zeInfo* info = _system->getInfoByType(meta))
            return info;
    for (const Loaded& loaded : _loaded)
        if (zeInfo* info = loaded.directory->getInfoByType(meta))
            return info;
    return nullptr;
}

zeResult zeResource::save(const char* name, zeDirectory* directory)
{
    if (name == nullptr || directory == nullptr)
        return kFailure;
    // Must be set before the writer runs, since findExternal refuses without it. The index holds
    // raw pointers into this directory, so it is emptied once writing ends.
    _saving = directory;
    _savingIndexed = 0;
    zeResult result = zeZEBWriter(this).writeFile(directory->toContents(), name);
    _saving = nullptr;
    _savingEntries.clear();
    return result;
}

zeDirEntry* zeResource::savingEntryOf(const zeObject* object)
{
    // Resumes where the last call stopped: with 5 entries indexed and 2 appended since, only
    // positions 5 and 6 are read. emplace leaves an object's earlier entry in place.
    for (; _savingIndexed < _saving->getSharedCount(); ++_savingIndexed)
    {
        zeDirEntry* entry = _saving->getShared(_savingIndexed);
        _savingEntries.emplace(entry->getObject(), entry);
    }
    auto found = _savingEntries.find(object);
    return found != _savingEntries.end() ? found->second : nullptr;
}

bool zeResource::findExternal(const zeObject* object, zeStringRef& info, zeStringRef& name)
{
    if (_saving == nullptr)
        return false;
    auto* entry = zeExternalInfoEntry::dynamicCast(savingEntryOf(object));
    zeObjectList* infos = getSystemDirectory()->getInfoList();
    // Each system information object may claim the object by adding an entry to the saved
    // directory, so the lookup is repeated after every successful attempt, and the loop ends at
    // the first external entry.
    for (std::int32_t i = 0; entry == nullptr && i < infos->getCount(); ++i)
        if (static_cast<zeInfo*>(infos->get(i))->attemptResolve(_saving, const_cast<zeObject*>(object)))
            entry = zeExternalInfoEntry::dynamicCast(savingEntryOf(object));
    if (entry == nullptr)
        return false;
    info = zeStringRef(entry->getInfoName());
    name = entry->getNameRef();
    return true;
}

zeObject* zeResource::resolveExternal(const char* info, const char* name)
{
    zeDirectory* system = getSystemDirectory();
    // The first information object with this name decides: its answer is returned even when null,
    // and later directories are not tried.
    if (zeInfo* found = system->findInfo(info))
        return static_cast<zeObject*>(found->resolve(name, system));
    for (const Loaded& loaded : _loaded)
        if (zeInfo* found = loaded.directory->findInfo(info))
            return static_cast<zeObject*>(found->resolve(name, loaded.directory.get()));
    return nullptr;
}

zeResource& zeGetZEBResource()
{
    // Never destroyed: directories it holds may be released by other static objects at exit.
    static zeResource* resource = new zeResource();
    return *resource;
}

// Bound during this file's static initialization; code that may run earlier should call
// zeGetZEBResource(), which creates the object on demand.
zeResource& zeZEBResource = zeGetZEBResource();

} // namespace Qel::Core
