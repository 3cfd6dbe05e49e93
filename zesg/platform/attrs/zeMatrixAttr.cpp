/*
 * Registers the abstract matrix base and its single matrix field.
 */
#include <zesg/platform/attrs/zeMatrixAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeMatrixAttr)
ZE_DEFINE_FIELDS(zeMatrixAttr)

} // namespace Qel::Attrs
