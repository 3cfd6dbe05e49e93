/*
 * Stores how one animation is entered from another: the base animation, a default ramp and a list
 * of transition points that is edited here.
 */
#include <zesg/sg/animation/zeAnimationTransitionDefinition.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/animation/zeAnimation.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationTransitionDefinition, zeAnimationTransitionPointList, zeAnimationTransitionParams)
ZE_DEFINE_FIELDS(zeAnimationTransitionDefinition)
ZE_DEFINE_OBJECT(zeAnimationTransitionDefinitionList, zeAnimationTransitionDefinition)

void zeAnimationTransitionDefinition::configure(zeAnimation* baseAnimation, zeAnimationTransitionParams* params)
{
    _baseAnimation = baseAnimation;
    _params = params;
}

bool zeAnimationTransitionDefinition::addTransitionPoint(zeAnimationTransitionPoint* point)
{
    if (point == nullptr)
        return false;
    // The list may be absent, so the first point creates it in this object's own memory pool;
    // adopt takes over the new list's reference.
    if (!_transitionPointList)
        _transitionPointList.adopt(zeAnimationTransitionPointList::_instantiateFromPool(getMemoryPool()));
    return _transitionPointList->append(point) >= 0;
}

bool zeAnimationTransitionDefinition::removeTransitionPoint(const zeAnimationTransitionPoint* point)
{
    // A missing list, a null point and an unknown point all give false.
    return _transitionPointList && point != nullptr && _transitionPointList->removeByValue(point) == kSuccess;
}

} // namespace Qel::Sg
