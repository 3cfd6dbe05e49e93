/*
 * Builds the bone and blend palettes in one forward pass over the bones, and edits the hierarchy
 * they come from. The pass depends on parents preceding their children and on inverse bind
 * matrices lying in the order of the skinning bones. Inserting or removing a bone therefore
 * renumbers parents and shifts the arrays that run beside the bone list. After a file is read the
 * same rules are checked, and a skeleton that breaks them is emptied.
 */
#include <zesg/sg/character/zeSkeleton.h>

#include <zesg/platform/core/zeMemoryRefEditing.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/sg/animation/zeAnimationModifier.h>
#include <zesg/sg/traversal/zeTraversal.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeSkeleton, zeSkeletonBoneInfoList)
ZE_DEFINE_FIELDS(zeSkeleton)
ZE_DEFINE_OBJECT(zeSkeletonList, zeSkeleton)

using Math::zeMatrix44f;

// ---- palettes -----------------------------------------------------------------------------------

void zeSkeleton::update(zeTraversal* traversal, zeActor*, const zeMatrix44f* local, zeMatrix44f* bones,
                        zeMatrix44f* blend, zeAnimationModifierList* modifiers)
{
    const bool modified = modifiers != nullptr && modifiers->getCount() > 0;
    const int count = getBoneCount();
    // Counts skinning bones and so picks the inverse bind matrix, while _bmIdx picks the blend
    // entry. If bones 1, 2 and 3 have _bmIdx 4, -1 and 0, bone 1 writes blend[4] from matrix 0 and
    // bone 3 writes blend[0] from matrix 1.
    int joint = 0;
    for (int bone = 1; bone < count; ++bone)
    {
        const zeSkeletonBoneInfo* info = _boneInfoList->get(bone);
        const zeMatrix44f m = modified ? modifiedLocal(traversal, bone, local[bone], modifiers) : local[bone];
        // A smaller parent index means that bones[parent] was already finished earlier in this
        // loop.
        const int parent = info->_parentIdx;
        // Bone 0's entry is the actor's model-view matrix: it is not folded into the chain.
        if (parent > 0 && parent < bone)
            bones[bone].multiply(m, bones[parent]);
        else
            bones[bone] = m;
        const int target = info->_bmIdx;
        if (target == -1)
            continue;
        // Code can break what postFileRead checks; a bad index then skins nothing.
        if (target >= 0 && target < _jointCount && joint < _invJointArray.count())
            blend[target].multiply(_invJointArray[joint], bones[bone]);
        // Advances even when the entry was rejected, so that later skinning bones keep their own
        // matrices.
        ++joint;
    }
}

zeMatrix44f zeSkeleton::modifiedLocal(zeTraversal* traversal, int bone, const zeMatrix44f& local,
                                      const zeAnimationModifierList* modifiers) const
{
    zeMatrix44f m = local;
    // Modifiers of the same bone build on each other in list order; an override discards the
    // result of those before it.
    for (std::int32_t i = 0; i < modifiers->getCount(); ++i)
    {
        const zeAnimationModifier* modifier = modifiers->get(i);
        if (modifier == nullptr || modifier->getBoneIndex() != bone || modifier->getTransform() == nullptr)
            continue;
        zeTransform* transform = modifier->getTransform();
        // Without a traversal there is no clock, so the transform is sampled at time 0.
        transform->update(traversal != nullptr ? traversal->getTimeAsLong() : 0);
        const zeMatrix44f& t = *transform->getMatrix();
        switch (modifier->getType())
        {
        case zeAnimationModifier::kOverride:
            m = t;
            break;
        case zeAnimationModifier::kOverrideOrientation:
        {
            // Elements 12 to 14 hold the translation, which stays that of the bone while the rest
            // comes from the modifier.
            const zeMatrix44f kept = m;
            m = t;
            m.m[12] = kept.m[12];
            m.m[13] = kept.m[13];
            m.m[14] = kept.m[14];
            break;
        }
        case zeAnimationModifier::kPre:
            m.multiply(t);
            break;
        case zeAnimationModifier::kPost:
            // The local matrix is the left factor, the same order in which update multiplies a
            // bone by its parent.
            m.multiply(m, t);
            break;
        }
    }
    return m;
}

// ---- hierarchy ----------------------------------------------------------------------------------

zeSkeletonBoneInfo* zeSkeleton::getBoneInfo(int bone) const
{
    return bone >= 0 && bone < getBoneCount() ? _boneInfoList->get(bone) : nullptr;
}

const char* zeSkeleton::getBoneName(int bone) const
{
    const zeSkeletonBoneInfo* info = getBoneInfo(bone);
    // An unnamed bone gives null, just like an index outside the skeleton.
    return info != nullptr && !info->getNameRef().isNull() ? info->getName() : nullptr;
}

Core::zeStringRef zeSkeleton::getBoneNameRef(int bone)
{
    const zeSkeletonBoneInfo* info = getBoneInfo(bone);
    return info != nullptr ? info->getNameRef() : Core::zeStringRef();
}

// The root's stored parent is whatever made it (0 by default); as a hierarchy it has none.
int zeSkeleton::getParent(int bone) const
{
    const zeSkeletonBoneInfo* info = bone > 0 ? getBoneInfo(bone) : nullptr;
    return info != nullptr ? info->_parentIdx : -1;
}

// ---- inverse bind matrices ----------------------------------------------------------------------

zeMatrix44f* zeSkeleton::getInverseJointMatrix(int k) const
{
    return k >= 0 && k < _invJointArray.count() ? &_invJointArray[k] : nullptr;
}

bool zeSkeleton::setInverseJointMatrix(int k, const zeMatrix44f* m)
{
    zeMatrix44f* slot = getInverseJointMatrix(k);
    if (slot == nullptr || m == nullptr)
        return false;
    *slot = *m;
    return true;
}

void zeSkeleton::setJointCount(int count)
{
    // Changes the count alone; the inverse bind matrices are not resized.
    if (count >= 0)
        _jointCount = count;
}

bool zeSkeleton::allocateInverseJointArray(int count)
{
    if (count < 0)
        return false;
    // Emptying the array first keeps old matrices from surviving the resize.
    _invJointArray.clear();
    if (!_invJointArray.resize(count, getMemoryPool()))
        return false;
    _jointCount = count;
    return true;
}

bool zeSkeleton::allocateBoneTranslationArray(int count)
{
    if (count < 0)
        return false;
    _boneTranslationArray.clear();
    return _boneTranslationArray.resize(count, getMemoryPool());
}

// ---- editing ------------------------------------------------------------------------------------

bool zeSkeleton::insertBone(const char* name, int parent, const Math::zeVec3f& translation)
{
    // Taken before the insertion, so it is also the index of the last bone afterwards.
    const int count = getBoneCount();
    if (parent < -1 || parent >= count)
        return false;
    zeSmartPointer<zeSkeletonBoneInfo> info = zeSkeletonBoneInfo::_instantiateRefFromPool(getMemoryPool());
    // The translation goes in before the bone because insertTranslation sizes its array by the
    // bone count, which must still be the old one.
    if (info == nullptr || !insertTranslation(parent + 1, translation) ||
        _boneInfoList->insert(parent + 1, info.get()) != kSuccess)
        return false;
    info->setName(name);
    info->_parentIdx = parent;
    // One pass: the former children of `parent` go under the new bone, every later parent moves
    // up by one (two passes would move those children on to parent + 2).
    for (int bone = 0; bone <= count; ++bone)
    {
        // The new bone's parent is already right; the first test below would match it and make the
        // bone its own parent.
        if (bone == parent + 1)
            continue;
        // Take bones 1, 2, 3 with parents 0, 1, 2 and insert under 1. The new bone is 2 with
        // parent 1, old bone 2 becomes 3 and its parent goes from 1 to 2, and old bone 3 becomes 4
        // and its parent goes from 2 to 3.
        zeSkeletonBoneInfo* other = _boneInfoList->get(bone);
        if (other->_parentIdx == parent)
            other->_parentIdx = parent + 1;
        else if (other->_parentIdx > parent)
            ++other->_parentIdx;
    }
    return true;
}

bool zeSkeleton::removeBone(int bone)
{
    if (bone <= 0 || bone >= getBoneCount())
        return false;
    // Read before the removal, since the orphaned children need it afterwards.
    const int parent = _boneInfoList->get(bone)->_parentIdx;
    // Has to run while the bone is still listed, because it reads the bone's blend index and
    // counts the skinning bones before it.
    removeInverseJointOf(bone);
    _boneInfoList->remove(bone);
    for (std::int32_t i = 0; i < _boneInfoList->getCount(); ++i)
    {
        // Removing bone 2 from bones 1 to 4 with parents 0, 1, 2, 3 leaves 0, 1, 2: old bone 3
        // passes to parent 1, and old bone 4 follows its parent from 3 down to 2.
        zeSkeletonBoneInfo* other = _boneInfoList->get(i);
        if (other->_parentIdx == bone)
            other->_parentIdx = parent;
        else if (other->_parentIdx > bone)
            --other->_parentIdx;
    }
    removeTranslation(bone);
    return true;
}

bool zeSkeleton::removeBone(const char* name)
{
    // The root is refused by name as well, because the index form rejects 0.
    return removeBone(findBoneIndex(name));
}

// The array holds one translation per bone; one that was never filled is first grown to that.
bool zeSkeleton::insertTranslation(int index, const Math::zeVec3f& translation)
{
    const int count = getBoneCount();
    if (_boneTranslationArray.count() < count && !_boneTranslationArray.resize(count, getMemoryPool()))
        return false;
    if (!Core::zeMemoryRefOpenGap(_boneTranslationArray, index, 1, getMemoryPool()))
        return false;
    _boneTranslationArray[index] = translation;
    return true;
}

void zeSkeleton::removeTranslation(int index)
{
    // An array that was never filled this far has nothing to erase.
    if (index < _boneTranslationArray.count())
        Core::zeMemoryRefErase(_boneTranslationArray, index, 1);
}

// The inverse bind matrices follow the skinning bones in bone order: without its matrix, the
// later skinning bones would take their neighbours'.
void zeSkeleton::removeInverseJointOf(int bone)
{
    if (_boneInfoList->get(bone)->_bmIdx == -1)
        return;
    // With blend indices -1, 0, -1, 1, removing bone 3 finds one skinning bone before it and
    // erases matrix 1. The blend indices of other bones and the joint count stay as they are.
    int joint = 0;
    for (int i = 0; i < bone; ++i)
        if (_boneInfoList->get(i)->_bmIdx != -1)
            ++joint;
    if (joint < _invJointArray.count())
        Core::zeMemoryRefErase(_invJointArray, joint, 1);
}

// ---- files --------------------------------------------------------------------------------------

bool zeSkeleton::isWellFormed() const
{
    if (_jointCount < 0)
        return false;
    int skinning = 0;
    for (int bone = 0; bone < getBoneCount(); ++bone)
    {
        const zeSkeletonBoneInfo* info = _boneInfoList->get(bone);
        if (info == nullptr)
            return false;
        // Each step to a parent must lower the index, so every chain ends at bone 0 and no cycle
        // can pass. It also guarantees the order that update needs.
        if (bone > 0 && (info->_parentIdx < 0 || info->_parentIdx >= bone))
            return false;
        if (info->_bmIdx == -1)
            continue;
        if (info->_bmIdx < 0 || info->_bmIdx >= _jointCount)
            return false;
        ++skinning;
    }
    // Compared by bones rather than by joint count, since two bones may share a blend index yet
    // each uses its own matrix. Surplus matrices are accepted.
    return skinning <= _invJointArray.count();
}

void zeSkeleton::postFileRead()
{
    zeAnimationHierarchy::postFileRead();
    if (isWellFormed())
        return;
    Core::zeReportWarning("skeleton \"%s\" is refused: its bones do not form a tree of parents before children, or "
                          "its blend indices do not fit its joints",
                          getName());
    // The object itself remains usable: with no bones, update's loop does not run and lookups by
    // index return null.
    clearBones();
}

void zeSkeleton::clearBones()
{
    // The list is emptied in place, so anyone else holding it sees it empty too.
    if (_boneInfoList != nullptr)
        _boneInfoList->removeAll();
    _invJointArray.clear();
    _boneTranslationArray.clear();
    _jointCount = 0;
}

} // namespace Qel::Sg
