#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/sg/animation/zeAnimationHierarchy.h>
#include <zesg/sg/character/zeSkeletonBoneInfo.h>

#include <cstdint>

namespace Qel::Sg {

/// A hierarchy of bones that turns one local transform per bone into the two palettes an actor
/// draws with: the bone palette (entry b ≥ 1: bone b in the actor's root space, the product of
/// the local transforms from b up to, not including, bone 0; entry 0 belongs to the actor) and
/// the blend palette (entry j: joint j's inverse bind matrix × its bone's palette entry).
///
/// Bone 0 is the root and every other bone's parent has a smaller index. A skeleton read from a
/// file that breaks this (a cycle, a parent out of range), or whose blend indices or inverse
/// bind matrices do not fit its joint count, is refused: it warns once and keeps no bones.
class zeSkeleton : public zeAnimationHierarchy
{
    ZE_OBJECT(zeSkeleton, zeAnimationHierarchy)

public:
    /// Writes bone palette entries 1 .. bone count − 1 and the blend palette from `local` (one
    /// local transform per bone), applying the modifiers of `modifiers` (may be null) to their
    /// bones. `bones` holds getBoneCount() entries, `blend` getJointCount(); entry 0 of `bones`
    /// is neither read nor written.
    void update(zeTraversal* traversal, zeActor* actor, const Math::zeMatrix44f* local, Math::zeMatrix44f* bones,
                Math::zeMatrix44f* blend, zeAnimationModifierList* modifiers) override;
    int getBoneCount() const override { return _boneInfoList != nullptr ? _boneInfoList->getCount() : 0; }
    int getJointCount() const override { return _jointCount; }
    const char* getBoneName(int bone) const override;
    Core::zeStringRef getBoneNameRef(int bone) override;
    /// The parent of `bone`; -1 for the root and outside the skeleton.
    int getParent(int bone) const override;

    /// Bone `bone`'s info, or null outside the skeleton.
    zeSkeletonBoneInfo* getBoneInfo(int bone) const;
    zeSkeletonBoneInfoList* getBoneInfoList() const { return _boneInfoList.get(); }
    /// Replaces the bone list (taking a reference).
    void setBoneInfoList(zeSkeletonBoneInfoList* list) { _boneInfoList = list; }

    /// The inverse bind matrices, one per bone with a blend index, in bone order (null when none).
    Math::zeMatrix44f* getInvJointArray() const { return _invJointArray.count() > 0 ? _invJointArray.data() : nullptr; }
    std::int32_t getInvJointCount() const { return _invJointArray.count(); }
    /// Entry `k` of the inverse bind matrices, or null outside the array.
    Math::zeMatrix44f* getInverseJointMatrix(int k) const;
    /// Copies `m` into entry `k`; false outside the array or for null.
    bool setInverseJointMatrix(int k, const Math::zeMatrix44f* m);
    /// Sets the number of entries of the blend palette; a negative count is ignored.
    void setJointCount(int count);
    /// Makes room for `count` inverse bind matrices (identities) and sets the joint count to it;
    /// false for a negative count or no memory.
    bool allocateInverseJointArray(int count);
    /// Makes room for `count` bind-pose translations (zero); false for a negative count or no memory.
    bool allocateBoneTranslationArray(int count);

    /// Inserts a bone named `name` as index parent + 1, child of `parent`, with bind-pose
    /// translation `translation`: the former children of `parent` become its children and later
    /// bones move up by one. The inverse bind matrices and the joint count do not change. False
    /// when `parent` is outside -1 .. bone count − 1 (−1 inserts a new root) or without memory.
    bool insertBone(const char* name, int parent, const Math::zeVec3f& translation);
    /// Removes bone `bone`: its children go to its parent and later bones move down by one; a
    /// skinning bone takes its inverse bind matrix with it. False for the root or outside.
    bool removeBone(int bone);
    /// Removes the first bone named `name` (ignoring case); false when there is none.
    bool removeBone(const char* name);

    /// True when every bone after the root has a parent of smaller index, blend indices are -1
    /// or below the joint count and there is an inverse bind matrix for every skinning bone.
    bool isWellFormed() const;

    /// Refuses a hierarchy that is not well formed (see the class comment).
    void postFileRead() override;

#define zeSkeleton_FIELDS(FIELD)                                                                        \
    FIELD(zeSmartPointer<zeSkeletonBoneInfoList>, boneInfoList, .construct())                           \
    FIELD(Core::zeMemoryRef<Math::zeMatrix44f>, invJointArray)                                          \
    FIELD(std::int32_t, jointCount)
    ZE_FIELDS(zeSkeleton)

private:
    Math::zeMatrix44f modifiedLocal(zeTraversal* traversal, int bone, const Math::zeMatrix44f& local,
                                    const zeAnimationModifierList* modifiers) const;
    bool insertTranslation(int index, const Math::zeVec3f& translation);
    void removeTranslation(int index);
    void removeInverseJointOf(int bone);
    void clearBones();
};

/// A counted list of skeletons.
class zeSkeletonList : public Core::zeTObjectList<zeSkeleton, Core::zeObjectList>
{
    ZE_OBJECT(zeSkeletonList, Core::zeObjectList)
};

} // namespace Qel::Sg
