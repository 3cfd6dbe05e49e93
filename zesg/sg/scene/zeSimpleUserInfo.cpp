/*
 * Finds, adds and removes application properties of a graph node by walking its property list from
 * the front; lookup and removal both go through findIndex, so they act on the same entry.
 */
#include <zesg/sg/scene/zeSimpleUserInfo.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSimpleUserInfo)

std::int32_t zeSimpleUserInfo::findIndex(const zePropertyKey* key) const
{
    for (std::int32_t i = 0; i < _propertyList->getCount(); ++i)
    {
        const zeProperty* property = _propertyList->get(i);
        // Null entries, which setPropertyCount can leave, and properties without a key are passed
        // over.
        if (property != nullptr && property->getKey() != nullptr && property->getKey()->isAlikeShallow(key))
            return i;
    }
    return -1;
}

zeProperty* zeSimpleUserInfo::getProperty(const zePropertyKey* key) const
{
    const std::int32_t index = findIndex(key);
    return index >= 0 ? _propertyList->get(index) : nullptr;
}

zeResult zeSimpleUserInfo::removeProperty(const zePropertyKey* key)
{
    const std::int32_t index = findIndex(key);
    if (index < 0)
        return kFailure;
    // The qualified name picks the base class's removal by index, which this class's overload
    // taking a key hides.
    zeUserInfo::removeProperty(static_cast<unsigned>(index));
    return kSuccess;
}

zeResult zeSimpleUserInfo::insertProperty(zeProperty* property)
{
    return _propertyList->append(property) >= 0 ? kSuccess : kFailure;
}

} // namespace Qel::Sg
