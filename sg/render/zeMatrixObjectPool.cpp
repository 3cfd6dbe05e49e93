/*
 * Defines the object support of zeMatrixObjectPool, whose elements are Utils::zeMatrixObject.
 */
#include "sg/render/zeMatrixObjectPool.h"

#include "platform/core/zeMetaObject.h"

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMatrixObjectPool, Utils::zeMatrixObject)

} // namespace Qel::Sg
