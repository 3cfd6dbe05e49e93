/*
 * Registers the list class with the object system; its behaviour is inherited.
 */
#include <zesg/sg/animation/zeSpecialDoubleList.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSpecialDoubleList)

} // namespace Qel::Sg
