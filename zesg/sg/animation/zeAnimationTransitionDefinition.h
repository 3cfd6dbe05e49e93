#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/animation/zeAnimationTransitionPoint.h>

namespace Qel::Sg {

class zeAnimation;

/// How to enter the animation that holds this definition (in its transition list) from
/// `_baseAnimation`: at once with the ramp `_params`, or, when there are transition points, at
/// the next point the base animation reaches, with that point's ramp.
///
/// The base animation is not counted: animations commonly hold definitions from each other.
class zeAnimationTransitionDefinition : public Core::zeObject
{
    ZE_OBJECT(zeAnimationTransitionDefinition, Core::zeObject)

public:
    /// Sets the base animation (not counted) and takes a reference on `params`.
    void configure(zeAnimation* baseAnimation, zeAnimationTransitionParams* params);
    /// Appends a point (counted); false for null.
    bool addTransitionPoint(zeAnimationTransitionPoint* point);
    /// Removes the point (by identity); false when it is not held.
    bool removeTransitionPoint(const zeAnimationTransitionPoint* point);

    zeAnimation* getBaseAnimation() const { return _baseAnimation; }
    void setBaseAnimation(zeAnimation* animation) { _baseAnimation = animation; }
    zeAnimationTransitionParams* getParams() const { return _params.get(); }
    void setParams(zeAnimationTransitionParams* params) { _params = params; }
    zeAnimationTransitionPointList* getTransitionPointList() const { return _transitionPointList.get(); }
    int getTransitionPointCount() const { return _transitionPointList ? _transitionPointList->getCount() : 0; }

#define zeAnimationTransitionDefinition_FIELDS(FIELD)                                                   \
    FIELD(zeAnimation*, baseAnimation)                                                                  \
    FIELD(zeSmartPointer<zeAnimationTransitionPointList>, transitionPointList, .construct())            \
    FIELD(zeSmartPointer<zeAnimationTransitionParams>, params)
    ZE_FIELDS(zeAnimationTransitionDefinition)
};

class zeAnimationTransitionDefinitionList
    : public Core::zeTObjectList<zeAnimationTransitionDefinition, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationTransitionDefinitionList, Core::zeObjectList)
};

} // namespace Qel::Sg
