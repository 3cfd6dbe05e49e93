#pragma once

#include <zesg/platform/attrs/zePixelShaderAttr.h>
#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// Makes a pixel shader the one fragments go through while zePixelShaderStateAttr is on (no
/// shader: none).
class zePixelShaderBindAttr : public zeAttr
{
    ZE_OBJECT(zePixelShaderBindAttr, zeAttr)

public:
    zePixelShaderAttr* getShader() const { return _shader.get(); }
    /// Takes a reference on `shader`.
    void setShader(zePixelShaderAttr* shader) { _shader = shader; }

#define zePixelShaderBindAttr_FIELDS(FIELD) FIELD(zeSmartPointer<zePixelShaderAttr>, shader)
    ZE_FIELDS(zePixelShaderBindAttr)
};

} // namespace Qel::Attrs
