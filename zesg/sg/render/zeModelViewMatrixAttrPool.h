#pragma once

#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Model-view matrix attributes of the transforms and billboards of a frame; reused every frame.
class zeModelViewMatrixAttrPool : public Core::zeTObjectPool<Attrs::zeModelViewMatrixAttr>
{
    ZE_OBJECT(zeModelViewMatrixAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
