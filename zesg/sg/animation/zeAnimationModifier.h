#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/nodes/zeTransform.h>

namespace Qel::Sg {

/// A change to one bone's local transform that the skeleton applies when it composes its
/// palette: the transform's matrix before the animated one (kPre), after it (kPost), in its place
/// (kOverride) or in place of its rotation only (kOverrideOrientation).
class zeAnimationModifier : public Core::zeObject
{
    ZE_OBJECT(zeAnimationModifier, Core::zeObject)

public:
    ZE_ENUM(ModifierType, kPre = 0, kPost = 1, kOverride = 2, kOverrideOrientation = 3)

    /// Sets the bone, the transform (a reference is taken) and the type.
    void configure(int bone, zeTransform* transform, ModifierType type);
    int getBoneIndex() const { return _boneIndex; }
    zeTransform* getTransform() const { return _transform.get(); }
    ModifierType getType() const { return _type; }

#define zeAnimationModifier_FIELDS(FIELD)                                                               \
    FIELD(std::int32_t, boneIndex, .def(-1))                                                            \
    FIELD(zeSmartPointer<zeTransform>, transform)                                                       \
    FIELD(ModifierType, type, .def(kOverride))
    ZE_FIELDS(zeAnimationModifier)
};

/// A counted list of animation modifiers.
class zeAnimationModifierList : public Core::zeTObjectList<zeAnimationModifier, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationModifierList, Core::zeObjectList)
};

} // namespace Qel::Sg
