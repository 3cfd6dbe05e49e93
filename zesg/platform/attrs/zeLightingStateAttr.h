#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Lighting of vertices by the lights that are switched on.
/// Off by default.
class zeLightingStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeLightingStateAttr, zeEnableAttr)
};

} // namespace Qel::Attrs
