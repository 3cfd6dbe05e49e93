#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

namespace Qel::Utils {

/// A boolean value as an object, for values passed where objects are expected (shader
/// parameters); reflection reaches the value as the field `_value`.
class zeBoolObject : public Core::zeObject
{
    ZE_OBJECT(zeBoolObject, Core::zeObject)

public:
    bool getValue() const { return _value; }
    void setValue(bool value) { _value = value; }

#define zeBoolObject_FIELDS(FIELD) FIELD(bool, value)
    ZE_FIELDS(zeBoolObject)
};

} // namespace Qel::Utils
