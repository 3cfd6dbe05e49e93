/*
 * Defines the copy attribute, listing the classes its three reference fields point to.
 */
#include <zesg/platform/attrs/zeCopyRenderDestinationAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeCopyRenderDestinationAttr, zeRenderDestinationAttr, zeTextureAttr, Gfx::zeImage)
ZE_DEFINE_FIELDS(zeCopyRenderDestinationAttr)

} // namespace Qel::Attrs
