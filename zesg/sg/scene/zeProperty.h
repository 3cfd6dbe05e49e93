#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/scene/zePropertyKey.h>
#include <zesg/sg/scene/zePropertyValue.h>

namespace Qel::Sg {

/// One item of user data: a key and a value, each held with a reference.
class zeProperty : public Core::zeObject
{
    ZE_OBJECT(zeProperty, Core::zeObject)

public:
    zePropertyKey* getKey() const { return _key.get(); }
    /// Takes a reference on `key`.
    void setKey(zePropertyKey* key) { _key = key; }
    zePropertyValue* getValue() const { return _value.get(); }
    /// Takes a reference on `value`.
    void setValue(zePropertyValue* value) { _value = value; }

#define zeProperty_FIELDS(FIELD)                                                                        \
    FIELD(zeSmartPointer<zePropertyKey>, key)                                                           \
    FIELD(zeSmartPointer<zePropertyValue>, value)
    ZE_FIELDS(zeProperty)
};

/// A counted list of properties.
class zePropertyList : public Core::zeTObjectList<zeProperty, Core::zeObjectList>
{
    ZE_OBJECT(zePropertyList, Core::zeObjectList)
};

} // namespace Qel::Sg
