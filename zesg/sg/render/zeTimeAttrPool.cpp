/*
 * Defines the pool's object type, naming zeTimeAttr as its element class.
 */
#include <zesg/sg/render/zeTimeAttrPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTimeAttrPool, Attrs::zeTimeAttr)

} // namespace Qel::Sg
