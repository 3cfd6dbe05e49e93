#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/scene/zePropertyKey.h>

namespace Qel::Sg {

/// A property key holding a string, ordered byte by byte.
class zeStringKey : public zePropertyKey
{
    ZE_OBJECT(zeStringKey, zePropertyKey)

public:
    /// The string; null when unset.
    const char* getValue() const { return _value.c_str(); }
    void setValue(const char* value) { _value = Core::zeStringRef(value); }

    /// True for a key of exactly this class.
    bool isHashableWith(const zePropertyKey* other) const override;
    /// Strings compared as unsigned bytes, an unset string before every set one. A key of
    /// another class (or null) orders by class name (null first), so that lists mixing key
    /// classes keep one order.
    int compare(const zePropertyKey* other) const override;

#define zeStringKey_FIELDS(FIELD) FIELD(Core::zeStringRef, value)
    ZE_FIELDS(zeStringKey)
};

} // namespace Qel::Sg
