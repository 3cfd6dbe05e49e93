#pragma once

#include <zesg/platform/attrs/zeVertexShaderAttr.h>
#include <zesg/platform/attrs/zeAttr.h>

namespace Qel::Attrs {

/// Makes a vertex shader the one vertices go through while the vertex pipeline is programmable
/// (no shader: none).
class zeVertexShaderBindAttr : public zeAttr
{
    ZE_OBJECT(zeVertexShaderBindAttr, zeAttr)

public:
    zeVertexShaderAttr* getShader() const { return _shader.get(); }
    /// Takes a reference on `shader`.
    void setShader(zeVertexShaderAttr* shader) { _shader = shader; }

#define zeVertexShaderBindAttr_FIELDS(FIELD) FIELD(zeSmartPointer<zeVertexShaderAttr>, shader)
    ZE_FIELDS(zeVertexShaderBindAttr)
};

} // namespace Qel::Attrs
