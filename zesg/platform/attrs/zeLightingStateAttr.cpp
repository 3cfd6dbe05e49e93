/*
 * Registers the lighting switch, which adds no behaviour to zeEnableAttr.
 */
#include <zesg/platform/attrs/zeLightingStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeLightingStateAttr)

} // namespace Qel::Attrs
