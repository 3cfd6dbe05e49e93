#pragma once

#include <zesg/platform/core/zeBitMask.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeNamedObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/sg/animation/zeAnimationBinding.h>
#include <zesg/sg/animation/zeAnimationTrack.h>
#include <zesg/sg/animation/zeAnimationTransitionDefinition.h>

namespace Qel::Sg {

class zeCompileTraversal;

/// A named set of tracks, one per animated bone, played on any hierarchy whose bone names match
/// the track names. A binding per hierarchy (and one more per mirrored use) maps the bones to
/// the tracks; bindings are made on demand and remade when tracks are added or removed.
///
/// The translation of a track is used only where its bit in `_useAnimationTransBoolArray` is set
/// (else the bone keeps its bind-pose translation and only rotates). `_startTime` and
/// `_duration` give the span of one cycle, `_keyFrameTimeOffset` the offset of the sources' key
/// times. Lookups report absence with -1 or null.
class zeAnimation : public Core::zeNamedObject
{
    ZE_OBJECT(zeAnimation, Core::zeNamedObject)

public:
    using ReflectionType = zeAnimationBinding::ReflectionType;

    // ---- tracks ----
    /// Appends `track` (a reference is taken), with whether its translation is used; rebinds
    /// every binding. Returns the new track's index; -1 for a null track.
    int addTrack(zeAnimationTrack* track, bool useTranslation);
    /// Removes track `index` and its translation bit and rebinds; ignored outside the tracks.
    void removeTrack(int index);
    int getTrackCount() const { return _trackList ? _trackList->getCount() : 0; }
    /// Track `index`, or null outside the tracks.
    zeAnimationTrack* getAnimationTrack(int index) const;
    const char* getTrackName(int index) const;
    /// The first track named exactly `name` (case-sensitive); -1 if none.
    int getTrackIndex(const char* name) const;
    /// The first track whose name is the interned `name`; -1 if none or for the null handle.
    int getTrackIndex(const Core::zeStringRef& name) const;
    /// The first track whose name equals `name` ignoring case; null if none.
    zeAnimationTrack* getAnimationTrack(const char* name) const;
    /// False without the translation mask.
    bool getUseAnimationTranslationBool(int index) const;
    /// Ignored without the translation mask.
    void setUseAnimationTranslationBool(int index, bool use);

    // ---- bindings ----
    /// The bones of `hierarchy` that have a track, binding by name when no (unreflected) binding
    /// exists; 0 when no bone name matches a track (no binding is kept then).
    int bind(zeAnimationHierarchy* hierarchy);
    /// The same, giving the binding (null when 0).
    int bind(zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding);
    /// The same for the mirrored binding of `hierarchy`, made with zeAnimationBinding::reflect.
    int bindReflected(zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding, ReflectionType type);
    /// Removes the unreflected binding of `hierarchy`, if any.
    void unbind(const zeAnimationHierarchy* hierarchy);
    /// The index of the unreflected binding of `hierarchy` and the binding; -1 and null if none.
    int getBinding(const zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding) const;
    /// The same for the reflected binding.
    int getReflectedBinding(const zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding) const;
    /// The index of `binding` in the binding list, or -1.
    int getBinding(const zeAnimationBinding* binding) const;
    int getBindCount() const { return _bindingList ? _bindingList->getCount() : 0; }
    zeAnimationBindingList* getBindingList() const { return _bindingList.get(); }
    /// The track that drives `bone` through `binding`; null when unmapped or out of range.
    zeAnimationTrack* getAnimationTrack(const zeAnimationBinding* binding, int bone) const
    {
        return binding != nullptr ? getAnimationTrack(binding->getBoneTrackIndex(bone)) : nullptr;
    }
    /// The same through the binding of `hierarchy`, bound first when needed.
    zeAnimationTrack* getAnimationTrack(zeAnimationHierarchy* hierarchy, int bone);
    /// Binds `hierarchy` by name into a new binding appended to the list; returns the bones
    /// bound. With none bound, nothing is appended and `binding` is null.
    int createAndAppendNewBinding(zeAnimationHierarchy* hierarchy, zeAnimationBinding*& binding);
    /// Remakes every binding by name, keeping its recorded swaps and whether it is reflected.
    /// A binding whose hierarchy no longer matches any track is dropped.
    void rebind();
    /// Mirrors every unreflected binding by naming convention; returns the pairs applied.
    int reflectAllBindings(ReflectionType type);
    int reflectAllBindings(const char* left, const char* right, bool prefixMode, ReflectionType type);

    // ---- transitions into this animation ----
    /// Appends `definition` (counted); false for null.
    bool addTransitionDefinition(zeAnimationTransitionDefinition* definition);
    /// Removes `definition` (by identity); false when it is not held.
    bool removeTransitionDefinition(const zeAnimationTransitionDefinition* definition);
    /// True when a definition enters this animation from `base`.
    bool hasTransitionDefinitionFrom(const zeAnimation* base) const;
    zeAnimationTransitionDefinitionList* getTransitionList() const { return _transitionList.get(); }

    // ---- sources ----
    /// Quantises every track source that is a keyframe sequence; false when one refused.
    bool compress(bool releaseUncompressed);
    /// Restores every compressed keyframe sequence; false when one refused.
    bool uncompress(bool releaseCompressed);

    /// Fills the animation from the transforms `traversal` recorded: one track per transform
    /// record (in record order, named after the transform) holding a copy of its source, or
    /// without one its rotation as a constant. A source's translation that moves by no more than
    /// 1% of its first key's length is dropped (the track plays rotation only), as is a scale that
    /// stays within 0.01 of 1. Transforms named in the registry list "extractTransBone" keep their
    /// translation, and without a source get a two-key sequence of their matrix. The first
    /// source gives the animation's offset, start and duration. `name`, when given, names the
    /// animation. Returns true.
    bool extractFromCompileTraversal(zeCompileTraversal* traversal, const char* name);

    // ---- accessors ----
    int getPriority() const { return _priority; }
    void setPriority(int priority) { _priority = priority; }
    long long getKeyFrameTimeOffset() const { return _keyFrameTimeOffset; }
    void setKeyFrameTimeOffset(long long offset) { _keyFrameTimeOffset = offset; }
    long long getStartTime() const { return _startTime; }
    void setStartTime(long long time) { _startTime = time; }
    long long getDuration() const { return _duration; }
    void setDuration(long long duration) { _duration = duration; }
    zeAnimationTrackList* getTrackList() const { return _trackList.get(); }
    Core::zeBitMask* getUseAnimationTransBoolArray() const { return _useAnimationTransBoolArray.get(); }

#define zeAnimation_FIELDS(FIELD)                                                                       \
    FIELD(std::int32_t, priority)                                                                       \
    FIELD(zeSmartPointer<zeAnimationBindingList>, bindingList, .construct())                           \
    FIELD(zeSmartPointer<zeAnimationTrackList>, trackList, .construct())                               \
    FIELD(zeSmartPointer<zeAnimationTransitionDefinitionList>, transitionList, .construct())           \
    FIELD(std::int64_t, keyFrameTimeOffset)                                                             \
    FIELD(std::int64_t, startTime)                                                                      \
    FIELD(std::int64_t, duration)                                                                       \
    FIELD(zeSmartPointer<Core::zeBitMask>, useAnimationTransBoolArray)
    ZE_FIELDS(zeAnimation)

private:
    struct Extraction;
    void extractTrack(zeCompileTraversal* traversal, int record, Extraction& extraction);
    void adoptTimesOf(zeTransformSource* source);
    int findBinding(const zeAnimationHierarchy* hierarchy, bool reflected, zeAnimationBinding*& binding) const;
    /// A new binding of `hierarchy` with its table made by name; null when no bone matches.
    zeSmartPointer<zeAnimationBinding> bindByName(zeAnimationHierarchy* hierarchy) const;
};

/// A counted list of animations.
class zeAnimationList : public Core::zeTObjectList<zeAnimation, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationList, Core::zeObjectList)
};

} // namespace Qel::Sg
