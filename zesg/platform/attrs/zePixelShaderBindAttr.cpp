/*
 * Registers the pixel shader binding and its one shader field.
 */
#include <zesg/platform/attrs/zePixelShaderBindAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zePixelShaderBindAttr, zePixelShaderAttr)
ZE_DEFINE_FIELDS(zePixelShaderBindAttr)

} // namespace Qel::Attrs
