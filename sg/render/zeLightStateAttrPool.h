#pragma once

#include "platform/attrs/zeLightStateAttr.h"
#include "platform/core/zeTObjectPool.h"
#include "sg/frame/zeSgDefs.h"

namespace Qel::Sg {

/// Light-state attributes that switch lights back under simple light management; reused every frame.
class zeLightStateAttrPool : public Core::zeTObjectPool<Attrs::zeLightStateAttr>
{
    ZE_OBJECT(zeLightStateAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
