/*
 * Stores which bone a modifier acts on, with which transform and how; `configure` replaces all
 * three together and does not check the index.
 */
#include <zesg/sg/animation/zeAnimationModifier.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationModifier, zeTransform)
ZE_DEFINE_FIELDS(zeAnimationModifier)
ZE_DEFINE_OBJECT(zeAnimationModifierList, zeAnimationModifier)

void zeAnimationModifier::configure(int bone, zeTransform* transform, ModifierType type)
{
    _boneIndex = bone;
    _transform = transform;
    _type = type;
}

} // namespace Qel::Sg
