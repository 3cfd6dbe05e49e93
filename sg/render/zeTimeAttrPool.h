#pragma once

#include "platform/attrs/zeTimeAttr.h"
#include "platform/core/zeTObjectPool.h"
#include "sg/frame/zeSgDefs.h"

namespace Qel::Sg {

/// Time attributes of the time transforms of a frame; reused every frame.
class zeTimeAttrPool : public Core::zeTObjectPool<Attrs::zeTimeAttr>
{
    ZE_OBJECT(zeTimeAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
