/*
 * Defines the pool's object type, naming zeTextureMatrixAttr as its element class.
 */
#include <zesg/sg/render/zeTextureMatrixAttrPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTextureMatrixAttrPool, Attrs::zeTextureMatrixAttr)

} // namespace Qel::Sg
