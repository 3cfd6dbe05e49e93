/*
 * Answers tree and bind-pose questions for a skeleton from the few virtuals a concrete class
 * supplies. `getChild` finds children by scanning the parent indices, and `getChildCount` and
 * `getSpecifiedChild` are loops over it, so overriding it changes all three. The translation array
 * has its own size, which can differ from the bone count until `setBoneTranslationArray` has run.
 */
#include <zesg/sg/animation/zeAnimationHierarchy.h>

#include <zesg/platform/core/zeMetaObject.h>

#include <algorithm>
#include <strings.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationHierarchy)
ZE_DEFINE_FIELDS(zeAnimationHierarchy)

int zeAnimationHierarchy::findBoneIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    const int count = getBoneCount();
    for (int bone = 0; bone < count; ++bone)
    {
        const char* boneName = getBoneName(bone);
        if (boneName != nullptr && strcasecmp(boneName, name) == 0)
            return bone;
    }
    return -1;
}

int zeAnimationHierarchy::getChild(int parent, int& cursor) const
{
    const int count = getBoneCount();
    for (int bone = std::max(cursor, 0); bone < count; ++bone)
    {
        if (getParent(bone) == parent)
        {
            // With parents {-1, 0, 0, 1}, asking for children of 0 from cursor 0 gives bone 1
            // (cursor 2), bone 2 (cursor 3), then -1 (cursor 4).
            cursor = bone + 1;
            return bone;
        }
    }
    cursor = count;
    return -1;
}

int zeAnimationHierarchy::getChildCount(int parent) const
{
    int children = 0;
    int cursor = 0;
    while (getChild(parent, cursor) >= 0)
        ++children;
    return children;
}

int zeAnimationHierarchy::getSpecifiedChild(int parent, int n) const
{
    int cursor = 0;
    for (int child = getChild(parent, cursor); child >= 0; child = getChild(parent, cursor))
        if (n-- == 0)
            return child;
    return -1;
}

Math::zeVec3f* zeAnimationHierarchy::getBoneTranslation(int bone)
{
    return bone >= 0 && bone < _boneTranslationArray.count() ? &_boneTranslationArray[bone] : nullptr;
}

void zeAnimationHierarchy::setBoneTranslation(int bone, const Math::zeVec3f* translation)
{
    if (Math::zeVec3f* slot = getBoneTranslation(bone); slot != nullptr && translation != nullptr)
        *slot = *translation;
}

Math::zeVec3f* zeAnimationHierarchy::getBoneTranslationArray() const
{
    return _boneTranslationArray.count() > 0 ? _boneTranslationArray.data() : nullptr;
}

bool zeAnimationHierarchy::setBoneTranslationArray(const Math::zeVec3f* translations)
{
    // Null asks for a size of 0, which empties the array.
    const int count = translations != nullptr ? getBoneCount() : 0;
    if (!_boneTranslationArray.resize(count, getMemoryPool()))
        return false;
    std::copy(translations, translations + count, _boneTranslationArray.data());
    return true;
}

} // namespace Qel::Sg
