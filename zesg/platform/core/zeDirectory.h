#pragma once

#include <zesg/platform/core/zeDirEntry.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeInfo.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeObjectDirEntry.h>
#include <zesg/platform/core/zeObjectList.h>
#include <zesg/platform/core/zeZEBContents.h>

namespace Qel::Core {

/// What a scene file holds: shared entries (objects, named or not) and information objects.
class zeDirectory : public zeNamedObject
{
    ZE_OBJECT(zeDirectory, zeNamedObject)

public:
    ZE_ENUM(AddMethod, kAddReachable = 0, kAddSingle = 1)

    /// Enters `object` as a shared entry named `name` (null: unnamed) and, with kAddReachable,
    /// every object reachable from it through counted references, each once and unnamed. An
    /// object entered before keeps its entry. Returns the object's entry, or null for null.
    zeObjectDirEntry* addObject(zeObject* object, const char* name, AddMethod method = kAddReachable);
    std::int32_t getSharedCount() const { return _sharedList->getCount(); }
    zeDirEntry* getShared(std::int32_t index) const;
    /// The first shared entry named `name`, or null.
    zeDirEntry* findShared(const char* name) const;
    /// The shared entry of `object`, or null.
    zeDirEntry* findEntryOf(const zeObject* object) const;
    /// Adds an entry made elsewhere (an external entry); false for null or a repeated entry.
    bool appendShared(zeDirEntry* entry);

    zeObjectList* getInfoList() const { return _infoList.get(); }
    zeResult appendInfo(zeInfo* info);
    zeResult removeInfo(zeInfo* info);
    /// The first information object of class `meta` or derived from it, or null.
    zeInfo* getInfoByType(const zeMetaObject* meta) const;
    /// The first information object named `name`, or null.
    zeInfo* findInfo(const char* name) const;

    bool isLoadSuccessful() const { return _loadSucceeded; }
    void setLoadSuccessful(bool succeeded) { _loadSucceeded = succeeded; }

    /// What a file of this directory stores: its information objects and its object entries.
    zeZEBContents toContents() const;
    /// Replaces the entries and information objects by those read from a file.
    void setContents(const zeZEBContents& contents);

#define zeDirectory_FIELDS(FIELD)                                                                       \
    FIELD(zeSmartPointer<zeObjectList>, sharedList, .construct().copyCodes(2, 0))                       \
    FIELD(zeSmartPointer<zeObjectList>, infoList, .construct().copyCodes(2, 0))                         \
    FIELD(bool, loadSucceeded, .notPersistent())
    ZE_FIELDS(zeDirectory)
};

} // namespace Qel::Core
