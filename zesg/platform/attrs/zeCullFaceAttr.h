#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Face culling: on or off (on by default) and which faces are culled (back faces by default).
class zeCullFaceAttr : public zeEnableAttr
{
    ZE_OBJECT(zeCullFaceAttr, zeEnableAttr)

public:
    ZE_ENUM(CULL_MODE, kCullBack = 0, kCullFront = 1, kCullFrontAndBack = 2)

    CULL_MODE getMode() const { return _mode; }
    void setMode(CULL_MODE mode) { _mode = mode; }

    static void arkRegisterUser();

#define zeCullFaceAttr_FIELDS(FIELD) FIELD(CULL_MODE, mode, .def(kCullBack))
    ZE_FIELDS(zeCullFaceAttr)
};

} // namespace Qel::Attrs
