/*
 * Defines the object and field data of the abstract animation system class.
 */
#include <zesg/sg/animation/zeAnimationSystem.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationSystem, zeAnimationHierarchy)
ZE_DEFINE_FIELDS(zeAnimationSystem)

} // namespace Qel::Sg
