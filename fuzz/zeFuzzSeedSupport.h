#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeZEBContents.h>

namespace Qel::Fuzz {

/// A new object of class T, held by its pointer.
template <class T>
zeSmartPointer<T> make()
{
    return T::_instantiateRef();
}

/// The contents of a file holding one named object.
inline Core::zeZEBContents single(Core::zeObject* object, const char* name)
{
    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef(name), object});
    return contents;
}

} // namespace Qel::Fuzz
