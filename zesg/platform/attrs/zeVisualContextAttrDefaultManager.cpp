/*
 * Keeps default attributes in step with the bound visual context from both sides: binding updates
 * the defaults already made, and creation hands the current context to new ones.
 */
#include <zesg/platform/attrs/zeVisualContextAttrDefaultManager.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeVisualContextAttrDefaultManager, Gfx::zeVisualContext)
ZE_DEFINE_FIELDS(zeVisualContextAttrDefaultManager)

void zeVisualContextAttrDefaultManager::setVisualContext(Gfx::zeVisualContext* context)
{
    _visualContext = context;
    forEachDefault([context](zeAttr* attribute) { attribute->setVisualContext(context); });
}

zeAttr* zeVisualContextAttrDefaultManager::createDefaultAttr(Core::zeMetaObject* attrClass, std::int32_t unit)
{
    zeAttr* attribute = zeGenericAttrDefaultManager::createDefaultAttr(attrClass, unit);
    // With nothing bound this passes null, which overrides must accept; zeViewportAttr ignores it.
    if (attribute != nullptr)
        attribute->setVisualContext(_visualContext.get());
    return attribute;
}

} // namespace Qel::Attrs
