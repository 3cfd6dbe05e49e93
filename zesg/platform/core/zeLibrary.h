#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

namespace Qel::Core {

/// What a library hands to whoever loads it: the function that registers the library's classes.
///
/// Making the object registers nothing; its holder decides when the classes are registered.
class zeLibrary : public zeObject
{
    ZE_OBJECT(zeLibrary, zeObject)

public:
    zeArkRegisterFunction getRegisterFunction() const
    {
        return reinterpret_cast<zeArkRegisterFunction>(_registerFunction);
    }
    void setRegisterFunction(zeArkRegisterFunction function) { _registerFunction = reinterpret_cast<void*>(function); }
    /// Registers the library's classes through the registration function; false when there is none.
    bool registerClasses() const;

    // A function lives only in the running process, so the field is a raw reference: never stored.
#define zeLibrary_FIELDS(FIELD) FIELD(void*, registerFunction)
    ZE_FIELDS(zeLibrary)
};

} // namespace Qel::Core
