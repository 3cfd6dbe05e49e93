#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// The alpha test (see zeAlphaFunctionAttr).
/// Off by default.
class zeAlphaStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeAlphaStateAttr, zeEnableAttr)
};

} // namespace Qel::Attrs
