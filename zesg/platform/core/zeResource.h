#pragma once

#include <zesg/platform/core/zeDirectory.h>
#include <zesg/platform/core/zeZEBContents.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace Qel::Core {

/// Scene files by name: each file is loaded once and its directory handed out until it is
/// unloaded. Relative names are looked up in the working folder, the application's folder and
/// then the search list. The system directory holds information objects registered by classes
/// (factories and the like) that files may refer to by name.
class zeResource : public zeZEBLinker
{
public:
    zeResource() = default;
    zeResource(const zeResource&) = delete;
    zeResource& operator=(const zeResource&) = delete;

    /// The directory of the file `name`: the one loaded before, or a new one read now. A file
    /// that cannot be read gives a directory whose isLoadSuccessful() is false (not kept);
    /// null only for a null name.
    zeSmartPointer<zeDirectory> load(const char* name);
    /// Forgets the loaded file; its objects live on while something holds them.
    zeResult unload(const char* name);
    /// The loaded directory of `name`, or null.
    zeDirectory* getDirectory(const char* name) const;
    /// The first information object of class `meta` (or derived): system directory first, then
    /// the loaded files in load order.
    zeInfo* getInfoByType(const zeMetaObject* meta) const;
    zeDirectory* getSystemDirectory();
    /// Writes `directory` to the file `name` (replacing it only once complete).
    zeResult save(const char* name, zeDirectory* directory);

    void addSearchPath(const char* folder);
    /// The path under which `name` is found, or "" when it is nowhere.
    std::string findFile(const char* name) const;

    bool findExternal(const zeObject* object, zeStringRef& info, zeStringRef& name) override;
    zeObject* resolveExternal(const char* info, const char* name) override;

private:
    struct Loaded
    {
        std::string path;
        zeSmartPointer<zeDirectory> directory;
    };

    const Loaded* findLoaded(const char* name) const;
    /// The entry of `object` in the directory being saved, or null; entries appended since the
    /// last call (by information objects) are indexed first.
    zeDirEntry* savingEntryOf(const zeObject* object);

    std::vector<Loaded> _loaded;
    std::vector<std::string> _searchPaths;
    zeSmartPointer<zeDirectory> _system;
    zeDirectory* _saving = nullptr;
    // The first entry of each object of the directory being saved, and how many of its entries
    // that holds: each object of a save is looked up, so the lookup must not walk the entries.
    std::unordered_map<const zeObject*, zeDirEntry*> _savingEntries;
    std::int32_t _savingIndexed = 0;
};

/// The process-wide resource of scene files.
zeResource& zeGetZEBResource();
extern zeResource& zeZEBResource;

} // namespace Qel::Core
