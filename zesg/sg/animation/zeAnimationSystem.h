#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/animation/zeAnimationHierarchy.h>

namespace Qel::Sg {

class zeActor;
class zeTraversal;

/// What an actor asks for one local transform per bone of its hierarchy each frame.
class zeAnimationSystem : public Core::zeNamedObject
{
    ZE_ABSTRACT_OBJECT(zeAnimationSystem, Core::zeNamedObject)

public:
    /// True when the system can produce transforms (it has its arrays).
    virtual bool configured() const = 0;
    /// The local transform of every bone at the traversal's time; owned by the system and valid
    /// until its next update or configure.
    virtual Math::zeMatrix44f* update(zeTraversal* traversal, zeActor* actor) = 0;
    /// Whether the hierarchy has composed the current transforms (set by the hierarchy, cleared
    /// by every update that computes new ones).
    virtual bool getHierarchyUpdated() const = 0;
    virtual void setHierarchyUpdated(bool updated) = 0;
    /// The bone and blend matrices the hierarchy composes; null (or past the end) when missing.
    virtual Math::zeMatrix44f* getBoneMatrixArray() = 0;
    virtual Math::zeMatrix44f* getBoneMatrix(unsigned bone) = 0;
    virtual Math::zeMatrix44f* getBlendMatrixArray() = 0;
    virtual Math::zeMatrix44f* getBlendMatrix(unsigned joint) = 0;

    zeAnimationHierarchy* getAnimationHierarchy() const { return _animHierarchy.get(); }
    /// The hierarchy's counts; 0 without one.
    int getBoneCount() const { return _animHierarchy ? _animHierarchy->getBoneCount() : 0; }
    int getJointCount() const { return _animHierarchy ? _animHierarchy->getJointCount() : 0; }

#define zeAnimationSystem_FIELDS(FIELD) FIELD(zeSmartPointer<zeAnimationHierarchy>, animHierarchy)
    ZE_FIELDS(zeAnimationSystem)
};

} // namespace Qel::Sg
