#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeStringRef.h>

#include <vector>

namespace Qel::Core {

/// A named object of a scene file.
struct zeZEBEntry
{
    zeStringRef name;
    zeSmartPointer<zeObject> object;
};

/// What a scene file holds: its information objects and its entries. Everything reachable from
/// them through counted references is stored with them.
struct zeZEBContents
{
    std::vector<zeSmartPointer<zeObject>> infos;
    std::vector<zeZEBEntry> entries;
};

/// Connects a file to objects that belong to other files, which it refers to by name.
class zeZEBLinker
{
public:
    virtual ~zeZEBLinker() = default;
    /// Writing: true (with the names) when `object` is stored by name instead of in the file.
    virtual bool findExternal(const zeObject* object, zeStringRef& info, zeStringRef& name) = 0;
    /// Reading: the object that (info, name) stands for, or null.
    virtual zeObject* resolveExternal(const char* info, const char* name) = 0;
};

} // namespace Qel::Core
