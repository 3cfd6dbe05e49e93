/*
 * Replays a recorded list by its handle, but only on the context stored with it.
 */
#include <zesg/platform/attrs/zeRenderListAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeRenderListAttr, Gfx::zeVisualContext)
ZE_DEFINE_FIELDS(zeRenderListAttr)

void zeRenderListAttr::setRenderList(Gfx::zeVisualContext* context, std::int32_t handle)
{
    _visualContext = context;
    _handle = handle;
}

void zeRenderListAttr::apply(Gfx::zeVisualContext* context)
{
    // The null test matters because an unset _visualContext would otherwise equal a null context.
    if (_handle >= 0 && context != nullptr && context == _visualContext.get())
        context->callRenderList(_handle);
}

} // namespace Qel::Attrs
