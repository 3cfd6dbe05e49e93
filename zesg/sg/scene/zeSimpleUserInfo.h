#pragma once

#include <zesg/sg/scene/zeUserInfo.h>

namespace Qel::Sg {

/// User info that keeps its properties in the order they were added and finds them by a linear
/// search comparing keys field by field; equal keys may occur more than once (the first wins).
class zeSimpleUserInfo : public zeUserInfo
{
    ZE_OBJECT(zeSimpleUserInfo, zeUserInfo)

public:
    using zeUserInfo::getProperty;

    /// The first property whose key is alike `key` (same class and fields), or null.
    zeProperty* getProperty(const zePropertyKey* key) const override;
    /// Removes the first property getProperty(key) finds; kFailure when there is none.
    zeResult removeProperty(const zePropertyKey* key) override;
    /// Appends `property`, even when its key equals one already present; always kSuccess.
    zeResult insertProperty(zeProperty* property) override;

    void appendProperty(zeProperty* property) { _propertyList->append(property); }
    /// Inserts `property` before position `index` (at most getPropertyCount()).
    void insertProperty(unsigned index, zeProperty* property)
    {
        _propertyList->insert(static_cast<std::int32_t>(index), property);
    }
    /// Replaces the property at `index`.
    void setProperty(unsigned index, zeProperty* property) { _propertyList->set(static_cast<std::int32_t>(index), property); }
    /// Sets the number of properties (new entries are null).
    void setPropertyCount(unsigned count) { _propertyList->setCount(static_cast<std::int32_t>(count)); }

private:
    std::int32_t findIndex(const zePropertyKey* key) const;
};

} // namespace Qel::Sg
