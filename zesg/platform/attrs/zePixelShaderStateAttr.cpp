/*
 * Supplies the object definition; the behaviour is inherited from zeEnableAttr.
 */
#include <zesg/platform/attrs/zePixelShaderStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zePixelShaderStateAttr)

} // namespace Qel::Attrs
