#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>

#include <string>
#include <vector>

namespace Qel::Core {

/// A folder of the file system, named by its path.
class zeFolder : public zeNamedObject
{
    ZE_OBJECT(zeFolder, zeNamedObject)

public:
    void setPath(const char* path) { _path = zeStringRef(path); }
    const char* getPath() const { return _path.c_str(); }
    bool exists() const;
    /// The path of `fileName` inside the folder (whether or not it exists).
    std::string getFilePath(const char* fileName) const;
    /// True when the folder holds a regular file `fileName`.
    bool hasFile(const char* fileName) const;
    /// For names that outside input supplies: the path of the regular file `fileName` when it
    /// lies inside the folder, or "" when it does not or the name is refused. A name is refused
    /// when it is empty, absolute, has a `..` component, a backslash or a drive colon, or when
    /// links take the file outside the folder; `refused`, when given, tells the two cases apart.
    std::string getContainedFilePath(const char* fileName, bool* refused = nullptr) const;
    /// The names of the regular files whose extension is `extension` (".asd"; compared without
    /// regard to case; null: every file), sorted by name.
    std::vector<std::string> listFiles(const char* extension) const;
    /// The names of the sub-folders, sorted.
    std::vector<std::string> listFolders() const;

#define zeFolder_FIELDS(FIELD) FIELD(zeStringRef, path)
    ZE_FIELDS(zeFolder)
};

} // namespace Qel::Core
