/*
 * Supplies the meta-object definition for the abstract base of configure-time functions.
 */
#include <zesg/sg/shader/zeShaderFunction.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeShaderFunction)

} // namespace Qel::Sg
