/*
 * Creates default attributes on demand and keeps them in a table by class index and unit.
 */
#include <zesg/platform/attrs/zeAttrDefaultManager.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeAttrDefaultManager)

zeAttr* zeAttrDefaultManager::getDefaultAttr(const Core::zeMetaObject* attrClass, std::int32_t unit)
{
    Core::zeMetaObject* meta = attrClass != nullptr ? zeAttr::getAttributeClass(attrClass->attributeIndex) : nullptr;
    // Looking the index up and comparing the result rejects a class that is not the one registered
    // under its index.
    if (meta == nullptr || meta != attrClass || unit < 0 || unit > 0xFFFF)
        return nullptr;
    const auto classIndex = static_cast<std::size_t>(meta->attributeIndex);
    if (classIndex >= _defaults.size())
        _defaults.resize(classIndex + 1);
    std::vector<zeSmartPointer<zeAttr>>& units = _defaults[classIndex];
    // A first request for unit 2 makes three slots; 0 and 1 stay empty until asked for.
    if (static_cast<std::size_t>(unit) >= units.size())
        units.resize(static_cast<std::size_t>(unit) + 1);
    zeSmartPointer<zeAttr>& attribute = units[static_cast<std::size_t>(unit)];
    if (!attribute)
        attribute.adopt(createDefaultAttr(meta, unit));
    return attribute.get();
}

} // namespace Qel::Attrs
