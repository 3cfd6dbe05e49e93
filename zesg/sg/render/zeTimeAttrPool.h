#pragma once

#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Time attributes of the time transforms of a frame; reused every frame.
class zeTimeAttrPool : public Core::zeTObjectPool<Attrs::zeTimeAttr>
{
    ZE_OBJECT(zeTimeAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
