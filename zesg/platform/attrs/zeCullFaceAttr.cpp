/*
 * Defines face culling and switches its inherited enable flag on by default.
 */
#include <zesg/platform/attrs/zeCullFaceAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeCullFaceAttr)
ZE_DEFINE_FIELDS(zeCullFaceAttr)

void zeCullFaceAttr::arkRegisterUser()
{
    enableByDefault(getClassMeta());
}

} // namespace Qel::Attrs
