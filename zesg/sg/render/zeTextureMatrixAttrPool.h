#pragma once

#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Texture matrix attributes of the transforms that target a texture matrix; reused every frame.
class zeTextureMatrixAttrPool : public Core::zeTObjectPool<Attrs::zeTextureMatrixAttr>
{
    ZE_OBJECT(zeTextureMatrixAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
