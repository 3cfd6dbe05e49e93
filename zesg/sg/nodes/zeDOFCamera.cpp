/*
 * Defines only the class data; the accessors are inline in the header.
 */
#include <zesg/sg/nodes/zeDOFCamera.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeDOFCamera)
ZE_DEFINE_FIELDS(zeDOFCamera)

} // namespace Qel::Sg
