/*
 * Places the object-system definitions of zeTransformStack in one translation unit.
 */
#include "sg/traversal/zeTransformStack.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransformStack)

} // namespace Qel::Sg
