#pragma once

#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// The bone-matrix lists skinned geometry is drawn with, one snapshot per geometry; reused every frame.
class zeVertexBlendMatrixListAttrPool : public Core::zeTObjectPool<Attrs::zeVertexBlendMatrixListAttr>
{
    ZE_OBJECT(zeVertexBlendMatrixListAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
