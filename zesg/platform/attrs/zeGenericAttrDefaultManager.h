#pragma once

#include <zesg/platform/attrs/zeAttrDefaultManager.h>

namespace Qel::Attrs {

/// Defaults for work without a device: each default is a new attribute of its class with its
/// fields at their defaults and its unit set, made in the manager's memory pool.
class zeGenericAttrDefaultManager : public zeAttrDefaultManager
{
    ZE_OBJECT(zeGenericAttrDefaultManager, zeAttrDefaultManager)

protected:
    zeAttr* createDefaultAttr(Core::zeMetaObject* attrClass, std::int32_t unit) override;
};

} // namespace Qel::Attrs
