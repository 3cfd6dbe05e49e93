#pragma once

#include "platform/attrs/zeProjectionMatrixAttr.h"
#include "platform/core/zeTObjectPool.h"
#include "sg/frame/zeSgDefs.h"

namespace Qel::Sg {

/// Projection matrix attributes pushed during a frame; reused every frame.
class zeProjectionMatrixAttrPool : public Core::zeTObjectPool<Attrs::zeProjectionMatrixAttr>
{
    ZE_OBJECT(zeProjectionMatrixAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
