#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeValueMetaField.h>
#include <zesg/platform/math/zeVec3f.h>

namespace Qel::Core {
ZE_SCALAR_LAYOUT(Qel::Math::zeVec3f, kZEScalarFloat, 3)
}

namespace Qel::Math {

/// A reflected zeVec3f: three floats, stored and compared as any value field. Including this
/// header lets a field table hold zeVec3f members.
class zeVec3fMetaField : public Core::zeTypedValueMetaField<zeVec3f, zeVec3fMetaField>
{
    ZE_OBJECT(zeVec3fMetaField, Core::zeValueMetaField)
};

} // namespace Qel::Math

namespace Qel::Core {
ZE_VALUE_FIELD_TRAITS(Qel::Math::zeVec3f, Qel::Math::zeVec3fMetaField)
}
