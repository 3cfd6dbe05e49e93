/*
 * Fills and clears the entries a combiner blends for a bone. A non-null source marks an entry as
 * sampled and a null one as a constant pose, so the two `configure` overloads differ mainly in
 * what they do to `_transformSource`. Neither touches `_lastKeyframe` or `_reflect`; a reused
 * entry keeps the old ones unless `reset` runs first.
 */
#include <zesg/sg/animation/zeAnimationCombinerBoneInfo.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationCombinerBoneInfo, zeAnimationState, zeTransformSource)
ZE_DEFINE_FIELDS(zeAnimationCombinerBoneInfo)
ZE_DEFINE_OBJECT(zeAnimationCombinerBoneInfoList, zeAnimationCombinerBoneInfo)
ZE_DEFINE_OBJECT(zeAnimationCombinerBoneInfoListList, zeAnimationCombinerBoneInfoList)
ZE_DEFINE_OBJECT(zeAnimationCombinerBoneInfoPool, zeAnimationCombinerBoneInfo)

void zeAnimationCombinerBoneInfo::reset()
{
    _animationState = nullptr;
    _transformSource = nullptr;
    // All zeros, not the identity: the entry holds no usable rotation until one is set.
    _constantQuaternion.set(0.0f, 0.0f, 0.0f, 0.0f);
    _constantTranslation = Math::zeVec3f(0.0f, 0.0f, 0.0f);
    _priority = 0;
    _useAnimationTranslation = false;
    _lastKeyframe = 1;
    _reflect = -1;
}

void zeAnimationCombinerBoneInfo::configure(zeAnimationState* state, zeTransformSource* source, int priority,
                                            bool useTranslation)
{
    _animationState = state;
    _transformSource = source;
    _priority = priority;
    _useAnimationTranslation = useTranslation;
}

void zeAnimationCombinerBoneInfo::configure(zeAnimationState* state, const Math::zeQuaternionf* rotation,
                                            const Math::zeVec3f* translation, int priority)
{
    _animationState = state;
    // Clearing the source is what turns a formerly sampled entry into a constant one.
    _transformSource = nullptr;
    setRotation(*rotation);
    _constantTranslation = *translation;
    _priority = priority;
}

} // namespace Qel::Sg
