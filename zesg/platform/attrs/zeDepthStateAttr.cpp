/*
 * Defines the depth test and switches its inherited enable flag on by default.
 */
#include <zesg/platform/attrs/zeDepthStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeDepthStateAttr)
ZE_DEFINE_FIELDS(zeDepthStateAttr)

void zeDepthStateAttr::arkRegisterUser()
{
    enableByDefault(getClassMeta());
}

} // namespace Qel::Attrs
