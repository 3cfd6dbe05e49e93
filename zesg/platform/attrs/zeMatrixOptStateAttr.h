#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Matrix optimisation: the device may take the model-view matrices for rigid motions (no
/// scale or shear) and transform normals without an inverse transpose.
/// On by default.
class zeMatrixOptStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeMatrixOptStateAttr, zeEnableAttr)

public:
    static void arkRegisterUser();
};

} // namespace Qel::Attrs
