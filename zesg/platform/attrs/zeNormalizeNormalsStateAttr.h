#pragma once

#include <zesg/platform/attrs/zeEnableAttr.h>

namespace Qel::Attrs {

/// Renormalisation of normals after they are transformed.
/// Off by default.
class zeNormalizeNormalsStateAttr : public zeEnableAttr
{
    ZE_OBJECT(zeNormalizeNormalsStateAttr, zeEnableAttr)
};

} // namespace Qel::Attrs
