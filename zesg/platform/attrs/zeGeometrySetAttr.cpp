/*
 * Draws a geometry node's attributes through a recorded render list when possible, and one by one
 * otherwise.
 */
#include <zesg/platform/attrs/zeGeometrySetAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeGeometrySetAttr, zeAttrList, Gfx::zeVisualContext)
ZE_DEFINE_FIELDS(zeGeometrySetAttr)

void zeGeometrySetAttr::apply(Gfx::zeVisualContext* context)
{
    // A handle has meaning only in the context that holds the list, so any other context gets the
    // attributes instead.
    if (_renderListMode != kDrawAttributes && _renderListHandle >= 0 && context == _visualContext.get())
    {
        context->callRenderList(_renderListHandle);
        return;
    }
    if (_applying || !_geometryAttrs)
        return;
    _applying = true;
    // This reference keeps the list alive if applying an entry replaces _geometryAttrs.
    const zeSmartPointer<zeAttrList> attributes = _geometryAttrs;
    for (std::int32_t i = 0; i < attributes->getCount(); ++i)
        if (const zeSmartPointer<zeAttr> attribute = attributes->get(i))
            attribute->apply(context);
    _applying = false;
}

void zeGeometrySetAttr::setVisualContext(Gfx::zeVisualContext* context)
{
    _visualContext = context;
}

void zeGeometrySetAttr::reset()
{
    // Deletion needs both the handle and the context, so it comes before they are cleared.
    if (_visualContext && _renderListHandle >= 0)
        _visualContext->deleteRenderList(_renderListHandle);
    _renderListHandle = -1;
    _visualContext = nullptr;
}

} // namespace Qel::Attrs
