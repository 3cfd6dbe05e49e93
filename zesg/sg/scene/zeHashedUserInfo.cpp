/*
 * Finds, adds and removes properties in a list held in key order. Lookup and removal go through
 * findIndex, which wraps the key in a reusable probe property so that the list can compare like
 * with like. Insertion uses the same ordering function, and the binary search is only valid while
 * both agree and no stored property's key changes in place.
 */
#include <zesg/sg/scene/zeHashedUserInfo.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeHashedUserInfo, zeProperty)
ZE_DEFINE_FIELDS(zeHashedUserInfo)

namespace {

// Properties without a key (possible in a damaged file) sort first instead of crashing.
int orderByKey(const Core::zeObject* a, const Core::zeObject* b)
{
    const zePropertyKey* first = a != nullptr ? static_cast<const zeProperty*>(a)->getKey() : nullptr;
    const zePropertyKey* second = b != nullptr ? static_cast<const zeProperty*>(b)->getKey() : nullptr;
    // With a key missing, the flags decide: null against a key gives 0 - 1 = -1, two nulls give 0.
    if (first == nullptr || second == nullptr)
        return (first != nullptr) - (second != nullptr);
    return first->compare(second);
}

} // namespace

zeProperty* zeHashedUserInfo::getSearchProperty() const
{
    // The probe is scratch state, not part of the user info's value.
    auto* self = const_cast<zeHashedUserInfo*>(this);
    if (self->_searchProperty == nullptr)
        self->_searchProperty = zeProperty::_instantiateRefFromPool(getMemoryPool());
    return self->_searchProperty.get();
}

std::int32_t zeHashedUserInfo::findIndex(const zePropertyKey* key) const
{
    if (key == nullptr)
        return -1;
    zeProperty* probe = getSearchProperty();
    probe->setKey(const_cast<zePropertyKey*>(key));
    return _propertyList->sortedFind(probe, orderByKey);
}

zeProperty* zeHashedUserInfo::getProperty(const zePropertyKey* key) const
{
    const std::int32_t index = findIndex(key);
    return index >= 0 ? _propertyList->get(index) : nullptr;
}

zeResult zeHashedUserInfo::removeProperty(const zePropertyKey* key)
{
    const std::int32_t index = findIndex(key);
    if (index < 0)
        return kFailure;
    // The qualified call is needed because the override by key hides the base's overload by index.
    zeUserInfo::removeProperty(static_cast<unsigned>(index));
    return kSuccess;
}

zeResult zeHashedUserInfo::insertProperty(zeProperty* property)
{
    if (property == nullptr || property->getKey() == nullptr)
        return kFailure;
    return _propertyList->sortedAddUnique(property, orderByKey) >= 0 ? kSuccess : kFailure;
}

} // namespace Qel::Sg
