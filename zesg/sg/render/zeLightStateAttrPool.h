#pragma once

#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Light-state attributes that switch lights back under simple light management; reused every frame.
class zeLightStateAttrPool : public Core::zeTObjectPool<Attrs::zeLightStateAttr>
{
    ZE_OBJECT(zeLightStateAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
