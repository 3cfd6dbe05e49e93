#pragma once

#include <zesg/sg/scene/zeUserInfo.h>

namespace Qel::Sg {

/// User info that keeps its properties sorted by key (zePropertyKey::compare), each key once,
/// and finds them by binary search. Properties must be added through insertProperty.
class zeHashedUserInfo : public zeUserInfo
{
    ZE_OBJECT(zeHashedUserInfo, zeUserInfo)

public:
    using zeUserInfo::getProperty;

    /// The property whose key compares equal to `key`, or null. Keeps a reference on `key` in
    /// the search probe until the next search.
    zeProperty* getProperty(const zePropertyKey* key) const override;
    /// Removes the property whose key compares equal to `key`; kFailure when there is none.
    zeResult removeProperty(const zePropertyKey* key) override;
    /// Adds `property` at its sorted place; kFailure, changing nothing, when a property with an
    /// equal key is present or the property has no key.
    zeResult insertProperty(zeProperty* property) override;

#define zeHashedUserInfo_FIELDS(FIELD) FIELD(zeSmartPointer<zeProperty>, searchProperty, .notPersistent())
    ZE_FIELDS(zeHashedUserInfo)

private:
    /// The search probe, made on first use in the user info's pool.
    zeProperty* getSearchProperty() const;
    std::int32_t findIndex(const zePropertyKey* key) const;
};

} // namespace Qel::Sg
