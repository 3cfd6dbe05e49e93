#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

namespace Qel::Utils {

/// A float value as an object, for values passed where objects are expected (shader
/// parameters); reflection reaches the value as the field `_value`.
class zeFloatObject : public Core::zeObject
{
    ZE_OBJECT(zeFloatObject, Core::zeObject)

public:
    float getValue() const { return _value; }
    void setValue(float value) { _value = value; }

#define zeFloatObject_FIELDS(FIELD) FIELD(float, value)
    ZE_FIELDS(zeFloatObject)
};

} // namespace Qel::Utils
