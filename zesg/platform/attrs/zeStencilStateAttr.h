#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// The stencil test (see zeStencilFunctionAttr).
/// Off by default.
class zeStencilStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeStencilStateAttr, zeEnableAttr)
};

} // namespace Qel::Attrs
