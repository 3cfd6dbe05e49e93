/*
 * Defines depth writing and switches its inherited enable flag on by default.
 */
#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeDepthWriteStateAttr)

void zeDepthWriteStateAttr::arkRegisterUser()
{
    enableByDefault(getClassMeta());
}

} // namespace Qel::Attrs
