/*
 * Registers the material attribute and its fields with the object system.
 */
#include <zesg/platform/attrs/zeMaterialAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeMaterialAttr)
ZE_DEFINE_FIELDS(zeMaterialAttr)

} // namespace Qel::Attrs
