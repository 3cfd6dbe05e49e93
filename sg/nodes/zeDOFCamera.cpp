/*
 * Places the object-system and field definitions of zeDOFCamera in one translation unit.
 */
#include "sg/nodes/zeDOFCamera.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeDOFCamera)
ZE_DEFINE_FIELDS(zeDOFCamera)

} // namespace Qel::Sg
