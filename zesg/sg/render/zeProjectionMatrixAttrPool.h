#pragma once

#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Projection matrix attributes pushed during a frame; reused every frame.
class zeProjectionMatrixAttrPool : public Core::zeTObjectPool<Attrs::zeProjectionMatrixAttr>
{
    ZE_OBJECT(zeProjectionMatrixAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
