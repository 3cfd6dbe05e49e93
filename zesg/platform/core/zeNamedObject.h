#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeStringRef.h>
#include <zesg/platform/core/zeTObjectList.h>

namespace Qel::Core {

/// An object with an optional name.
class zeNamedObject : public zeObject
{
    ZE_OBJECT(zeNamedObject, zeObject)

public:
    /// The name, or null when the object is unnamed.
    const char* getName() const { return _name.c_str(); }
    /// Names the object (null or "" makes it unnamed).
    void setName(const char* name);
    zeStringRef getNameRef() const { return _name; }

#define zeNamedObject_FIELDS(FIELD) FIELD(zeStringRef, name)
    ZE_FIELDS(zeNamedObject)
};

/// A counted list of named objects.
class zeNamedObjectList : public zeTObjectList<zeNamedObject, zeObjectList>
{
    ZE_OBJECT(zeNamedObjectList, zeObjectList)

public:
    /// The index of the first element named `name`, or -1.
    std::int32_t findByName(const char* name) const;
};

} // namespace Qel::Core
