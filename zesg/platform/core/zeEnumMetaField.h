#pragma once

#include <zesg/platform/core/zeValueMetaField.h>

namespace Qel::Core {

class zeMetaEnum;
using zeMetaEnumGetter = zeMetaEnum* (*)();

/// A 32-bit enumeration value, reflected with the names of its meta enumeration.
class zeEnumMetaField : public zeTypedValueMetaField<std::int32_t, zeEnumMetaField>
{
    ZE_OBJECT(zeEnumMetaField, zeValueMetaField)

public:
    zeFieldKind getKind() const override { return kZEFieldEnum; }
    /// The enumeration's meta enum (created on first request).
    zeMetaEnum* getMetaEnum() const { return _enumGetter != nullptr ? _enumGetter() : nullptr; }
    void setMetaEnumGetter(zeMetaEnumGetter getter) { _enumGetter = getter; }
    /// True when `value` is one of the enumeration's values (any value without a meta enum).
    bool isValidValue(std::int32_t value) const;

private:
    zeMetaEnumGetter _enumGetter = nullptr;
};

} // namespace Qel::Core
