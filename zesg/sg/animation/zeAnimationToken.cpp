/*
 * Defines the object and field data of animation tokens and of their list type.
 */
#include <zesg/sg/animation/zeAnimationToken.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationToken, zeTransformSource)
ZE_DEFINE_FIELDS(zeAnimationToken)
ZE_DEFINE_OBJECT(zeAnimationTokenList, zeAnimationToken)

} // namespace Qel::Sg
