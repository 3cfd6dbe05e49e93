/*
 * Defines the class and field metadata of the compiled transform record and its list.
 */
#include <zesg/sg/compile/zeCompiledTransform.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCompiledTransform, zeTransformSource, Core::zeStringObj)
ZE_DEFINE_FIELDS(zeCompiledTransform)
ZE_DEFINE_OBJECT(zeCompiledTransformList, zeCompiledTransform)

} // namespace Qel::Sg
