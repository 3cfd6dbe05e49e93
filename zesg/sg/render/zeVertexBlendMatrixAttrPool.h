#pragma once

#include <zesg/platform/attrs/zeVertexBlendMatrixAttr.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Vertex-blend matrix attributes of the transforms that target a blend matrix; reused every frame.
class zeVertexBlendMatrixAttrPool : public Core::zeTObjectPool<Attrs::zeVertexBlendMatrixAttr>
{
    ZE_OBJECT(zeVertexBlendMatrixAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
