/*
 * Defines the meta object of the transform stack, which adds no behavior to its base.
 */
#include <zesg/sg/traversal/zeTransformStack.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransformStack)

} // namespace Qel::Sg
