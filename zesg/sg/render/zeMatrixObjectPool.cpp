/*
 * Defines the object-system metadata of a pool that recycles matrix objects.
 */
#include <zesg/sg/render/zeMatrixObjectPool.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMatrixObjectPool, Utils::zeMatrixObject)

} // namespace Qel::Sg
