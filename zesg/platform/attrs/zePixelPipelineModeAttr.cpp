/*
 * Registers the pixel pipeline mode attribute and its one field.
 */
#include <zesg/platform/attrs/zePixelPipelineModeAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zePixelPipelineModeAttr)
ZE_DEFINE_FIELDS(zePixelPipelineModeAttr)

} // namespace Qel::Attrs
