#pragma once

#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// A pixel shader: its definition as the device reads it (bytes, in the device's own shader
/// language). Applying it defines the shader on the device; zePixelShaderBindAttr makes it the
/// one fragments go through while zePixelShaderStateAttr is on.
class zePixelShaderAttr : public zeAttr
{
    ZE_OBJECT(zePixelShaderAttr, zeAttr)

public:
    /// Copies `size` bytes of definition; false for a negative size or no memory.
    bool setShaderData(const void* data, std::int32_t size);
    const std::uint8_t* getShaderData() const { return _shaderData.data(); }
    std::int32_t getShaderDataSize() const { return _shaderData.count(); }

#define zePixelShaderAttr_FIELDS(FIELD) FIELD(Core::zeMemoryRef<std::uint8_t>, shaderData)
    ZE_FIELDS(zePixelShaderAttr)
};

} // namespace Qel::Attrs
