#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeResult.h>
#include <zesg/sg/nodes/zeGroup.h>
#include <zesg/sg/scene/zeProperty.h>

namespace Qel::Sg {

/// A group that carries application data for its place in the graph: a list of properties
/// (key and value). Traversals treat it as a plain group.
class zeUserInfo : public zeGroup
{
    ZE_ABSTRACT_OBJECT(zeUserInfo, zeGroup)

public:
    /// The property whose key equals `key`, or null.
    virtual zeProperty* getProperty(const zePropertyKey* key) const = 0;
    /// Removes the property whose key equals `key`; kFailure when there is none.
    virtual zeResult removeProperty(const zePropertyKey* key) = 0;
    /// Adds `property` (taking a reference); kFailure when it is refused.
    virtual zeResult insertProperty(zeProperty* property) = 0;

    unsigned getPropertyCount() const { return static_cast<unsigned>(_propertyList->getCount()); }
    /// The property at `index`, which must be below getPropertyCount().
    zeProperty* getProperty(unsigned index) const { return _propertyList->get(static_cast<std::int32_t>(index)); }
    zePropertyList* getPropertyList() const { return _propertyList.get(); }

#define zeUserInfo_FIELDS(FIELD) FIELD(zeSmartPointer<zePropertyList>, propertyList, .construct().copyCodes(2, 0))
    ZE_FIELDS(zeUserInfo)

protected:
    void removeProperty(unsigned index) { _propertyList->remove(static_cast<std::int32_t>(index)); }
};

} // namespace Qel::Sg
