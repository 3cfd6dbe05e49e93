#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Use of the bound pixel shader in place of the fixed texture stages.
/// Off by default.
class zePixelShaderStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zePixelShaderStateAttr, zeEnableAttr)
};

} // namespace Qel::Attrs
