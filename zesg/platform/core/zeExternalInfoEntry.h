#pragma once

#include <zesg/platform/core/zeDirEntry.h>
#include <zesg/platform/core/zeFields.h>

namespace Qel::Core {

class zeDirectory;
class zeInfo;

/// A shared entry naming an object that belongs to another file or to a registered information
/// object: files store it as (information object's name, entry name) instead of the object.
class zeExternalInfoEntry : public zeDirEntry
{
    ZE_OBJECT(zeExternalInfoEntry, zeDirEntry)

public:
    zeObject* getObject() const override { return _object.get(); }
    const char* getInfoName() const { return _infoName.c_str(); }

    /// Publishes `object` in `directory` as belonging to `info` under `name`; false for a null
    /// argument or when the directory already names the object.
    static bool addToDirectory(zeDirectory* directory, zeInfo* info, const char* name, zeObject* object);

#define zeExternalInfoEntry_FIELDS(FIELD)                                                              \
    FIELD(zeStringRef, infoName)                                                                        \
    FIELD(zeSmartPointer<zeObject>, object, .notPersistent())
    ZE_FIELDS(zeExternalInfoEntry)
};

} // namespace Qel::Core
