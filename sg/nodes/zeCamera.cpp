/*
 * Defines the camera's object support and fields; activate() and deactivate() do nothing.
 */
#include "sg/nodes/zeCamera.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCamera)
ZE_DEFINE_FIELDS(zeCamera)

void zeCamera::activate() {}

void zeCamera::deactivate() {}

} // namespace Qel::Sg
