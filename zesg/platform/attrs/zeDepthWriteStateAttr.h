#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Writing of depth values.
/// On by default.
class zeDepthWriteStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeDepthWriteStateAttr, zeEnableAttr)

public:
    static void arkRegisterUser();
};

} // namespace Qel::Attrs
