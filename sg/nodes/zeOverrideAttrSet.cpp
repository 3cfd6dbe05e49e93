/*
 * Places the object-system definitions of zeOverrideAttrSet in one translation unit.
 */
#include "sg/nodes/zeOverrideAttrSet.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeOverrideAttrSet)

} // namespace Qel::Sg
