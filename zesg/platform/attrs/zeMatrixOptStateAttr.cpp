/*
 * Registers the matrix optimisation switch and turns it on by default.
 */
#include <zesg/platform/attrs/zeMatrixOptStateAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeMatrixOptStateAttr)

void zeMatrixOptStateAttr::arkRegisterUser()
{
    enableByDefault(getClassMeta());
}

} // namespace Qel::Attrs
