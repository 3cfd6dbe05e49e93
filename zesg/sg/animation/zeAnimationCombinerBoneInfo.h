#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/platform/math/zeVec4f.h>
#include <zesg/platform/math/zeVec4fMetaField.h>
#include <zesg/sg/animation/zeAnimationState.h>
#include <zesg/sg/animation/zeTransformSource.h>

#include <cstdint>

namespace Qel::Sg {

/// One entry of one bone's blend list in a combiner: what one state gives that bone.
///
/// With a source, the rotation and translation are the last values sampled from it (at the
/// state's local time, with `_lastKeyframe` as the key-search cache); without one they are a
/// constant pose. `_reflect` is the reflection type of the bone in a mirrored binding, -1 for none.
class zeAnimationCombinerBoneInfo : public Core::zeObject
{
    ZE_OBJECT(zeAnimationCombinerBoneInfo, Core::zeObject)

public:
    /// Drops both references and puts every field back to its start value.
    void reset();
    /// An entry sampled from `source` for `state`.
    void configure(zeAnimationState* state, zeTransformSource* source, int priority, bool useTranslation);
    /// A constant entry for `state`.
    void configure(zeAnimationState* state, const Math::zeQuaternionf* rotation, const Math::zeVec3f* translation,
                   int priority);

    zeAnimationState* getAnimationState() const { return _animationState.get(); }
    zeTransformSource* getTransformSource() const { return _transformSource.get(); }
    Math::zeQuaternionf getRotation() const { return {_constantQuaternion.x, _constantQuaternion.y, _constantQuaternion.z, _constantQuaternion.w}; }
    void setRotation(const Math::zeQuaternionf& q) { _constantQuaternion.set(q.x, q.y, q.z, q.w); }
    const Math::zeVec3f& getTranslation() const { return _constantTranslation; }
    void setTranslation(const Math::zeVec3f& t) { _constantTranslation = t; }
    int getPriority() const { return _priority; }
    bool getUseAnimationTranslation() const { return _useAnimationTranslation; }
    int getReflect() const { return _reflect; }
    void setReflect(int type) { _reflect = type; }

#define zeAnimationCombinerBoneInfo_FIELDS(FIELD)                                                       \
    FIELD(zeSmartPointer<zeAnimationState>, animationState, .linkCode(2))                               \
    FIELD(zeSmartPointer<zeTransformSource>, transformSource, .linkCode(2))                             \
    FIELD(Math::zeVec4f, constantQuaternion)                                                            \
    FIELD(Math::zeVec3f, constantTranslation)                                                           \
    FIELD(std::int32_t, priority)                                                                       \
    FIELD(bool, useAnimationTranslation)                                                                \
    FIELD(std::int32_t, lastKeyframe, .def(1).notPersistent())                                          \
    FIELD(std::int32_t, reflect, .def(-1))
    ZE_FIELDS(zeAnimationCombinerBoneInfo)
};

/// One bone's blend list, sorted by ascending priority.
class zeAnimationCombinerBoneInfoList
    : public Core::zeTObjectList<zeAnimationCombinerBoneInfo, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationCombinerBoneInfoList, Core::zeObjectList)
};

/// The blend lists of every bone of a combiner.
class zeAnimationCombinerBoneInfoListList
    : public Core::zeTObjectList<zeAnimationCombinerBoneInfoList, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationCombinerBoneInfoListList, Core::zeObjectList)
};

/// The class-wide store of entries that combiners take and give back one by one.
class zeAnimationCombinerBoneInfoPool : public Core::zeTObjectPool<zeAnimationCombinerBoneInfo>
{
    ZE_OBJECT(zeAnimationCombinerBoneInfoPool, Core::zeObjectPool)
};

} // namespace Qel::Sg
