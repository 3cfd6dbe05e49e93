/*
 * Holds the out-of-line object and field definitions of the texture unload attribute.
 */
#include <zesg/platform/attrs/zeTextureUnloadAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeTextureUnloadAttr, zeTextureAttr)
ZE_DEFINE_FIELDS(zeTextureUnloadAttr)

} // namespace Qel::Attrs
