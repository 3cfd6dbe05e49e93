#pragma once

#include "platform/attrs/zeTextureMatrixAttr.h"
#include "platform/core/zeTObjectPool.h"
#include "sg/frame/zeSgDefs.h"

namespace Qel::Sg {

/// Texture matrix attributes of the transforms that target a texture matrix; reused every frame.
class zeTextureMatrixAttrPool : public Core::zeTObjectPool<Attrs::zeTextureMatrixAttr>
{
    ZE_OBJECT(zeTextureMatrixAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
