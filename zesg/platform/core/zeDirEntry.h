#pragma once

#include <zesg/platform/core/zeNamedObject.h>

namespace Qel::Core {

/// A shared entry of a directory: one object, named or not.
class zeDirEntry : public zeNamedObject
{
    ZE_ABSTRACT_OBJECT(zeDirEntry, zeNamedObject)

public:
    virtual zeObject* getObject() const = 0;
};

} // namespace Qel::Core
