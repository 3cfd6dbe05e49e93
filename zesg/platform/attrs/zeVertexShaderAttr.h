#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/gfx/zeTrackedElementList.h>

namespace Qel::Attrs {

/// A vertex shader: its definition as the device reads it (bytes, in the device's own shader
/// language) and the device state it wants copied into its constant registers. Applying it
/// defines the shader on the device; zeVertexShaderBindAttr makes it the one vertices go
/// through.
class zeVertexShaderAttr : public zeAttr
{
    ZE_OBJECT(zeVertexShaderAttr, zeAttr)

public:
    /// Copies `size` bytes of definition; false for a negative size or no memory.
    bool setBinaryDefinition(const void* definition, std::int32_t size);
    const std::uint8_t* getBinaryDefinition() const { return _definition.data(); }
    std::int32_t getBinaryDefinitionSize() const { return _definition.count(); }
    Gfx::zeTrackedElementList* getTrackedElements() const { return _trackedElements.get(); }

#define zeVertexShaderAttr_FIELDS(FIELD)                                                                \
    FIELD(Core::zeMemoryRef<std::uint8_t>, definition)                                                  \
    FIELD(zeSmartPointer<Gfx::zeTrackedElementList>, trackedElements, .construct())
    ZE_FIELDS(zeVertexShaderAttr)
};

} // namespace Qel::Attrs
