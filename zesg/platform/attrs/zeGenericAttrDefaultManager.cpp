/*
 * Makes a default attribute by instantiating its class, whose field defaults supply the values,
 * then sets its unit. A failed creation is returned as null.
 */
#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeGenericAttrDefaultManager)

zeAttr* zeGenericAttrDefaultManager::createDefaultAttr(Core::zeMetaObject* attrClass, std::int32_t unit)
{
    auto* attribute = static_cast<zeAttr*>(attrClass->createInstance(getMemoryPool()));
    if (attribute != nullptr)
        attribute->setUnit(static_cast<std::uint16_t>(unit));
    return attribute;
}

} // namespace Qel::Attrs
