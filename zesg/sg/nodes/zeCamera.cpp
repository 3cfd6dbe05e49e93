/*
 * Defines the camera's class data and two empty hooks that subclasses may override.
 */
#include <zesg/sg/nodes/zeCamera.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCamera)
ZE_DEFINE_FIELDS(zeCamera)

void zeCamera::activate() {}

void zeCamera::deactivate() {}

} // namespace Qel::Sg
