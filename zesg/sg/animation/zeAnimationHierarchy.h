#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>

namespace Qel::Sg {

class zeActor;
class zeAnimationModifierList;
class zeTraversal;

/// A tree of named bones that animations play on (a skeleton). Bones are indices: bone 0 is the
/// root, every parent has a smaller index than its children, -1 means no bone.
///
/// Bindings find a bone's track by the bone's interned name and look bones up by name ignoring
/// case. The bind-pose translation of each bone relative to its parent is kept here, one per
/// bone; the array is sized by whoever fills it (setBoneTranslationArray).
class zeAnimationHierarchy : public Core::zeNamedObject
{
    ZE_ABSTRACT_OBJECT(zeAnimationHierarchy, Core::zeNamedObject)

public:
    /// Composes the bone palette from the local transforms `local` (one per bone) under `root`
    /// into `bones` and the blend palette into `blend`, applying `modifiers` (may be null).
    virtual void update(zeTraversal* traversal, zeActor* actor, const Math::zeMatrix44f* root, Math::zeMatrix44f* bones,
                        Math::zeMatrix44f* blend, zeAnimationModifierList* modifiers) = 0;
    virtual int getBoneCount() const = 0;
    /// The number of entries of the blend palette.
    virtual int getJointCount() const = 0;
    /// The name of bone `bone`, null for a nameless bone.
    virtual const char* getBoneName(int bone) const = 0;
    /// The name of bone `bone` as an interned string (the null handle for a nameless bone).
    virtual Core::zeStringRef getBoneNameRef(int bone) = 0;
    /// The first bone whose name equals `name` ignoring case; -1 if none (or for null).
    virtual int findBoneIndex(const char* name) const;
    /// The parent of `bone`; -1 for the root.
    virtual int getParent(int bone) const = 0;
    /// The next child of `parent` at or after `cursor`, which moves past it; -1 when none.
    virtual int getChild(int parent, int& cursor) const;
    virtual int getChildCount(int parent) const;
    /// Child `n` of `parent`, counted from 0 in index order; -1 when there are fewer.
    virtual int getSpecifiedChild(int parent, int n) const;

    /// The bind-pose translation of `bone`, or null outside the array.
    Math::zeVec3f* getBoneTranslation(int bone);
    /// Copies `translation` into the array's entry of `bone`; ignored outside the array.
    void setBoneTranslation(int bone, const Math::zeVec3f* translation);
    /// The array of bind-pose translations (getBoneTranslationCount entries), or null when empty.
    Math::zeVec3f* getBoneTranslationArray() const;
    int getBoneTranslationCount() const { return _boneTranslationArray.count(); }
    /// Copies one translation per bone from `translations`; false when out of memory.
    bool setBoneTranslationArray(const Math::zeVec3f* translations);

#define zeAnimationHierarchy_FIELDS(FIELD) FIELD(Core::zeMemoryRef<Math::zeVec3f>, boneTranslationArray)
    ZE_FIELDS(zeAnimationHierarchy)
};

} // namespace Qel::Sg
