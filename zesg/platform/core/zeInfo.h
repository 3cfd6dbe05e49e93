#pragma once

#include <zesg/platform/core/zeNamedObject.h>

namespace Qel::Core {

class zeDirectory;

/// A named information object of a directory (a scene description, an animation database ...).
/// Information objects take part in references between files: a file refers to an object of
/// another by (information object's name, object name), resolved through `resolve`.
class zeInfo : public zeNamedObject
{
    ZE_OBJECT(zeInfo, zeNamedObject)

public:
    /// The object that `name` stands for; by default the object of the directory's shared entry
    /// of that name, or null.
    virtual void* resolve(const char* name, zeDirectory* directory);
    /// Writing: publishes `object` in `directory` (zeExternalInfoEntry::addToDirectory) and
    /// returns true when it belongs to this information object and must be stored by name; by
    /// default nothing belongs to it.
    virtual bool attemptResolve(zeDirectory* directory, void* object);
};

} // namespace Qel::Core
