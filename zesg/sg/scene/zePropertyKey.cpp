/*
 * Defines the object type of the abstract property key base.
 */
#include <zesg/sg/scene/zePropertyKey.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zePropertyKey)

} // namespace Qel::Sg
