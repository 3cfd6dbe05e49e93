#pragma once

#include "platform/core/zeTObjectPool.h"
#include "platform/utils/zeMatrixObject.h"
#include "sg/frame/zeSgDefs.h"

namespace Qel::Sg {

/// Matrix objects holding the snapshot bone matrices of skinned geometry; reused every frame.
class zeMatrixObjectPool : public Core::zeTObjectPool<Utils::zeMatrixObject>
{
    ZE_OBJECT(zeMatrixObjectPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
