/*
 * Defines the object and field data of animation tracks and of their list type.
 */
#include <zesg/sg/animation/zeAnimationTrack.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationTrack, zeTransformSource)
ZE_DEFINE_FIELDS(zeAnimationTrack)
ZE_DEFINE_OBJECT(zeAnimationTrackList, zeAnimationTrack)

} // namespace Qel::Sg
