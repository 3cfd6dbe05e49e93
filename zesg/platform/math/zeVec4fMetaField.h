#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeValueMetaField.h>
#include <zesg/platform/math/zeVec4f.h>

namespace Qel::Core {
ZE_SCALAR_LAYOUT(Qel::Math::zeVec4f, kZEScalarFloat, 4)
}

namespace Qel::Math {

/// A reflected zeVec4f: four floats, stored and compared as any value field. Including this
/// header lets a field table hold zeVec4f members.
class zeVec4fMetaField : public Core::zeTypedValueMetaField<zeVec4f, zeVec4fMetaField>
{
    ZE_OBJECT(zeVec4fMetaField, Core::zeValueMetaField)
};

} // namespace Qel::Math

namespace Qel::Core {
ZE_VALUE_FIELD_TRAITS(Qel::Math::zeVec4f, Qel::Math::zeVec4fMetaField)
}
