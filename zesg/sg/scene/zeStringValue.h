#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/scene/zePropertyValue.h>

namespace Qel::Sg {

/// A property value holding a string.
class zeStringValue : public zePropertyValue
{
    ZE_OBJECT(zeStringValue, zePropertyValue)

public:
    /// The string; null when unset.
    const char* getValue() const { return _value.c_str(); }
    void setValue(const char* value) { _value = Core::zeStringRef(value); }

#define zeStringValue_FIELDS(FIELD) FIELD(Core::zeStringRef, value)
    ZE_FIELDS(zeStringValue)
};

} // namespace Qel::Sg
