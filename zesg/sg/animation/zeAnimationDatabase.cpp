/*
 * Keeps a list of animations and translates between its objects and the names other scene files
 * use for them. `resolve` goes from name to object and `attemptResolve` from object to name, so
 * the track-source format written by one has to stay readable by the other. New animations come
 * from a node graph: a compile traversal records the selected nodes, the animation is extracted
 * from it and then appended to the same list that both lookups search.
 */
#include <zesg/sg/animation/zeAnimationDatabase.h>

#include <zesg/platform/core/zeExternalInfoEntry.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/compile/zeCompileTraversal.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <cstdio>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationDatabase, zeAnimationList)
ZE_DEFINE_FIELDS(zeAnimationDatabase)
ZE_DEFINE_OBJECT(zeAnimationDatabaseList, zeAnimationDatabase)

namespace {

/// Animation names in track-source references hold at most this many characters.
constexpr int kMaxAnimationName = 4095;

/// Records transforms and what lies under groups; nothing else.
ZE_TRAVERSAL_SELECT_NODE_RETURN selectTransforms(zeTraversal*, zeNode* node)
{
    // Transforms are tested before groups, so a node that is both gets recorded instead of merely
    // passed through.
    if (zeTransform::dynamicCast(node) != nullptr)
        return ZE_SELECT_NODE_TRAVERSE;
    return zeGroup::dynamicCast(node) != nullptr ? ZE_SELECT_NODE_PASS_THROUGH : ZE_SELECT_NODE_IGNORE;
}

bool named(const char* name, const char* wanted)
{
    // A null on either side is no match, so nameless animations are never found by name.
    return name != nullptr && wanted != nullptr && std::strcmp(name, wanted) == 0;
}

} // namespace

zeAnimation* zeAnimationDatabase::getAnimation(const char* name) const
{
    for (int i = 0; i < getAnimationCount(); ++i)
        if (zeAnimation* animation = _animationList->get(i); animation != nullptr && named(animation->getName(), name))
            return animation;
    return nullptr;
}

zeAnimation* zeAnimationDatabase::getAnimation(int index) const
{
    return index >= 0 && index < getAnimationCount() ? _animationList->get(index) : nullptr;
}

bool zeAnimationDatabase::addAnimation(zeAnimation* animation)
{
    // `append` gives a negative value on failure, which becomes false here.
    return animation != nullptr && _animationList && _animationList->append(animation) >= 0;
}

bool zeAnimationDatabase::extractAnimationFromGraph(zeNode* node, zeSmartPointer<zeAnimation>& animation, const char* name)
{
    zeSmartPointer<zeCompileTraversal> traversal;
    traversal.adopt(zeCompileTraversal::_instantiateFromPool(getMemoryPool()));
    traversal->setVisualContext(nullptr);
    traversal->setNodeSelectFunction(&selectTransforms);
    traversal->setNodeSelectFunctionState(true);
    return extractAnimationFromGraph(node, animation, name, traversal.get());
}

bool zeAnimationDatabase::extractAnimationFromGraph(zeNode* node, zeSmartPointer<zeAnimation>& animation, const char* name,
                                                    zeCompileTraversal* traversal)
{
    if (node == nullptr || traversal == nullptr)
        return false;
    traversal->setViewMatrix(&Math::zeMatrix44f::kIdentity);
    traversal->apply(node);
    animation.adopt(zeAnimation::_instantiateFromPool(getMemoryPool()));
    // The animation is appended whatever `filled` says, so a false result does not mean that the
    // list is unchanged.
    const bool filled = animation->extractFromCompileTraversal(traversal, name);
    addAnimation(animation.get());
    // Reset only after the extraction, which reads what the traversal recorded.
    traversal->reset();
    return filled;
}

zeTransformSource* zeAnimationDatabase::resolveTrackSource(const char* reference) const
{
    char animationName[kMaxAnimationName + 1] = {};
    int track = -1;
    // The width 4095 must follow `kMaxAnimationName`; the buffer has one more byte for the
    // terminator. `%s` skips leading blanks, so both "walk 3" and " walk 3" give "walk" and track
    // 3. A missing track number leaves one conversion and yields null.
    if (std::sscanf(reference, "%4095s %d", animationName, &track) != 2)
        return nullptr;
    const zeAnimationTrack* found = nullptr;
    if (const zeAnimation* animation = getAnimation(animationName))
        found = animation->getAnimationTrack(track);
    return found != nullptr ? found->getSource() : nullptr;
}

void* zeAnimationDatabase::resolve(const char* name, Core::zeDirectory*)
{
    if (name == nullptr)
        return nullptr;
    // The order decides clashes: the database's own name wins over an animation's, and a whole
    // animation name wins over the track-source prefix.
    if (named(getName(), name))
        return this;
    if (zeAnimation* animation = getAnimation(name))
        return animation;
    const std::size_t prefix = std::strlen(kTrackSourcePrefix);
    return std::strncmp(name, kTrackSourcePrefix, prefix) == 0 ? resolveTrackSource(name + prefix) : nullptr;
}

bool zeAnimationDatabase::attemptResolve(Core::zeDirectory* directory, void* object)
{
    if (object == nullptr)
        return false;
    if (object == this)
        return Core::zeExternalInfoEntry::addToDirectory(directory, this, getName(), this);
    for (int i = 0; i < getAnimationCount(); ++i)
    {
        zeAnimation* animation = _animationList->get(i);
        if (animation != nullptr && animation == object && animation->getName() != nullptr)
            return Core::zeExternalInfoEntry::addToDirectory(directory, this, animation->getName(), animation);
    }
    // Tracks are searched only after no named animation matched. A source shared by several tracks
    // is published under the first one found.
    for (int i = 0; i < getAnimationCount(); ++i)
    {
        const zeAnimation* animation = _animationList->get(i);
        for (int track = 0; animation != nullptr && animation->getName() != nullptr && track < animation->getTrackCount(); ++track)
        {
            const zeAnimationTrack* candidate = animation->getAnimationTrack(track);
            zeTransformSource* source = candidate != nullptr ? candidate->getSource() : nullptr;
            if (source == nullptr || source != object)
                continue;
            // The 32 spare bytes cover the 6-character prefix, two blanks, up to 11 characters of
            // track number and the terminator, 20 in all.
            char name[kMaxAnimationName + 32];
            // The blank after the prefix, as in "__TS__ walk 3", does no harm on reading because
            // `resolveTrackSource` skips it.
            std::snprintf(name, sizeof(name), "%s %s %d", kTrackSourcePrefix, animation->getName(), track);
            return Core::zeExternalInfoEntry::addToDirectory(directory, this, name, source);
        }
    }
    return false;
}

} // namespace Qel::Sg
