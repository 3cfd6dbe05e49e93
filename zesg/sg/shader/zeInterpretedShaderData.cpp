/*
 * Defines the class and field metadata for an interpreted shader's factory and mappings.
 */
#include <zesg/sg/shader/zeInterpretedShaderData.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeInterpretedShaderData, zeShaderFactory, Core::zeObjectStringMap)
ZE_DEFINE_FIELDS(zeInterpretedShaderData)

} // namespace Qel::Sg
