/*
 * Double dispatch: the attribute's virtual apply() calls back into the context's virtual
 * applyAttribute().
 */
#include <zesg/platform/gfx/zeVisualAttribute.h>

#include <zesg/platform/gfx/zeVisualContext.h>

namespace Qel::Gfx {

ZE_DEFINE_OBJECT(zeVisualAttribute)

void zeVisualAttribute::apply(zeVisualContext* context)
{
    context->applyAttribute(this);
}

} // namespace Qel::Gfx
