/*
 * Registers the class, which adds no members to its base.
 */
#include <zesg/sg/nodes/zeOverrideAttrSet.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeOverrideAttrSet)

} // namespace Qel::Sg
