/*
 * Registers the abstract key-based transform source with the object system.
 */
#include <zesg/sg/animation/zeAnimationSequence.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationSequence)

} // namespace Qel::Sg
