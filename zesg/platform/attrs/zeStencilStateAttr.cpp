/*
 * Supplies the object definition; the behaviour is inherited from zeEnableAttr.
 */
#include <zesg/platform/attrs/zeStencilStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeStencilStateAttr)

} // namespace Qel::Attrs
