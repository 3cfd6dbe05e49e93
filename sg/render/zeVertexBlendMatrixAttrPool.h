#pragma once

#include "platform/attrs/zeVertexBlendMatrixAttr.h"
#include "platform/core/zeTObjectPool.h"
#include "sg/frame/zeSgDefs.h"

namespace Qel::Sg {

/// Vertex-blend matrix attributes of the transforms that target a blend matrix; reused every frame.
class zeVertexBlendMatrixAttrPool : public Core::zeTObjectPool<Attrs::zeVertexBlendMatrixAttr>
{
    ZE_OBJECT(zeVertexBlendMatrixAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
