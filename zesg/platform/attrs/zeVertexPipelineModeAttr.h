#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeAttrTypes.h>

namespace Qel::Attrs {

/// Which pipeline the vertex stage of the device runs (fixed by default). Mode 1 runs the bound
/// vertex shader, which also does any vertex blending.
class zeVertexPipelineModeAttr : public zeAttr
{
    ZE_OBJECT(zeVertexPipelineModeAttr, zeAttr)

public:
    ZE_ATTR_PIPELINE_MODE getMode() const { return _mode; }
    void setMode(ZE_ATTR_PIPELINE_MODE mode) { _mode = mode; }

#define zeVertexPipelineModeAttr_FIELDS(FIELD) FIELD(ZE_ATTR_PIPELINE_MODE, mode, .def(ZE_ATTR_PIPELINE_FIXED))
    ZE_FIELDS(zeVertexPipelineModeAttr)
};

} // namespace Qel::Attrs
