#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeStringRef.h>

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

} // namespace Qel::Core
