#pragma once

#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeSmartPointer.h>

namespace Qel::Sg {

/// A value computed when a shader is configured; description files name functions by class and
/// give their result to the field that names them.
class zeShaderFunction : public Core::zeObject
{
    ZE_ABSTRACT_OBJECT(zeShaderFunction, Core::zeObject)

public:
    /// The function's value as a new value object (owned by the caller through the pointer);
    /// null when it cannot be computed.
    virtual zeSmartPointer<Core::zeObject> evaluate() = 0;
};

} // namespace Qel::Sg
