#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeAttrTypes.h>

namespace Qel::Attrs {

/// Which pipeline the pixel stage of the device runs (fixed by default). Mode 1 runs the bound
/// pixel shader.
class zePixelPipelineModeAttr : public zeAttr
{
    ZE_OBJECT(zePixelPipelineModeAttr, zeAttr)

public:
    ZE_ATTR_PIPELINE_MODE getMode() const { return _mode; }
    void setMode(ZE_ATTR_PIPELINE_MODE mode) { _mode = mode; }

#define zePixelPipelineModeAttr_FIELDS(FIELD) FIELD(ZE_ATTR_PIPELINE_MODE, mode, .def(ZE_ATTR_PIPELINE_FIXED))
    ZE_FIELDS(zePixelPipelineModeAttr)
};

} // namespace Qel::Attrs
