#pragma once

#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Blend-matrix snapshots of blend-matrix selection and of compiled skinned graphs; reused every frame.
class zeBlendMatricesAttrPool : public Core::zeTObjectPool<Attrs::zeBlendMatricesAttr>
{
    ZE_OBJECT(zeBlendMatricesAttrPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
