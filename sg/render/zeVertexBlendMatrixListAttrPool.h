#pragma once

#include "platform/attrs/zeVertexBlendMatrixListAttr.h"
#include "platform/core/zeTObjectPool.h"
#include "sg/frame/zeSgDefs.h"

namespace Qel::Sg {

/// The bone-matrix lists skinned geometry is drawn with, one snapshot per geometry; reused every frame.
class zeVertexBlendMatrixListAttrPool : public Core::zeTObjectPool<Attrs::zeVertexBlendMatrixListAttr>
{
    ZE_OBJECT(zeVertexBlendMatrixListAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
