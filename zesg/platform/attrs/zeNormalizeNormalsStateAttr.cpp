/*
 * Registers the normal renormalisation switch, which adds nothing to zeEnableAttr.
 */
#include <zesg/platform/attrs/zeNormalizeNormalsStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeNormalizeNormalsStateAttr)

} // namespace Qel::Attrs
