#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>

#include <cstdint>

namespace Qel::Utils {

/// An integer value as an object, for values passed where objects are expected (shader
/// parameters); reflection reaches the value as the field `_value`.
class zeIntObject : public Core::zeObject
{
    ZE_OBJECT(zeIntObject, Core::zeObject)

public:
    std::int32_t getValue() const { return _value; }
    void setValue(std::int32_t value) { _value = value; }

#define zeIntObject_FIELDS(FIELD) FIELD(std::int32_t, value)
    ZE_FIELDS(zeIntObject)
};

} // namespace Qel::Utils
