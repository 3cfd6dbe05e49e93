#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Blending of drawn fragments into the target (see zeBlendFunctionAttr).
/// Off by default.
class zeBlendStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeBlendStateAttr, zeEnableAttr)
};

} // namespace Qel::Attrs
