#pragma once

#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/platform/utils/zeMatrixObject.h>
#include <zesg/sg/frame/zeSgDefs.h>

namespace Qel::Sg {

/// Matrix objects holding the snapshot bone matrices of skinned geometry; reused every frame.
class zeMatrixObjectPool : public Core::zeTObjectPool<Utils::zeMatrixObject>
{
    ZE_OBJECT(zeMatrixObjectPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
