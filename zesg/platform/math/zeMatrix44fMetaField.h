#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeValueMetaField.h>
#include <zesg/platform/math/zeMatrix44f.h>

namespace Qel::Core {
ZE_SCALAR_LAYOUT(Qel::Math::zeMatrix44f, kZEScalarFloat, 16)
}

namespace Qel::Math {

/// A reflected zeMatrix44f: sixteen floats in row order, stored and compared as any value field.
/// Including this header lets a field table hold zeMatrix44f members.
class zeMatrix44fMetaField : public Core::zeTypedValueMetaField<zeMatrix44f, zeMatrix44fMetaField>
{
    ZE_OBJECT(zeMatrix44fMetaField, Core::zeValueMetaField)
};

} // namespace Qel::Math

namespace Qel::Core {
ZE_VALUE_FIELD_TRAITS(Qel::Math::zeMatrix44f, Qel::Math::zeMatrix44fMetaField)
}
