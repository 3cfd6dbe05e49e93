/*
 * Keeps the entry's object in a reflected smart-pointer field, so the entry holds a reference of
 * its own while getObject lends out the plain pointer.
 */
#pragma once

#include <zesg/platform/core/zeDirEntry.h>
#include <zesg/platform/core/zeFields.h>

namespace Qel::Core {

/// A shared entry that holds its object.
class zeObjectDirEntry : public zeDirEntry
{
    ZE_OBJECT(zeObjectDirEntry, zeDirEntry)

public:
    zeObject* getObject() const override { return _object.get(); }
    void setObject(zeObject* object) { _object = object; }

#define zeObjectDirEntry_FIELDS(FIELD) FIELD(zeSmartPointer<zeObject>, object)
    ZE_FIELDS(zeObjectDirEntry)
};

} // namespace Qel::Core
