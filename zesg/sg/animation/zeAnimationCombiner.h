#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/sg/animation/zeAnimationCombinerBoneInfo.h>
#include <zesg/sg/animation/zeAnimationState.h>
#include <zesg/sg/animation/zeAnimationSystem.h>
#include <zesg/sg/animation/zeAnimationTransitionDefinition.h>

#include <cstdint>

namespace Qel::Sg {

class zeAnimation;
class zeAnimationBinding;
class zeAnimationTrack;

/// Plays any number of animations at once on one hierarchy and blends them per bone.
///
/// Each playing animation is a zeAnimationState. Every bone has a blend list of entries (one per
/// state that drives the bone) sorted by ascending priority, entries of equal priority in the
/// order they were added, and a base: the highest entry whose state overrides. An update starts
/// from the base entry and blends every entry above it in turn, by slerp of the rotations and a
/// linear blend of the translations, weighted by each state's current blend ratio; entries
/// below the base are not sampled.
///
/// States ease in (their ratio ramps up over a third of their animation's duration, or over the
/// ramp of the transition definition from the state they enter from, possibly waiting for the
/// next transition point of that state) and then override; ease-out states ramp down and
/// finish; finished states are removed at the next update. See updateAnimStates.
///
/// States and entries come from two class-wide pools and go back to them when removed, so
/// starting and stopping states allocates nothing once the pools are large enough; an update of
/// an unchanged set of states allocates nothing, and an update at the time of the last one
/// returns the cached transforms at once. Combiners are used from one thread.
///
/// A combiner read from a file is made consistent with its hierarchy after reading: arrays and
/// lists get one slot per bone, entries without a state of this combiner are dropped, lists are
/// sorted and bases kept within them.
class zeAnimationCombiner : public zeAnimationSystem
{
    ZE_OBJECT(zeAnimationCombiner, zeAnimationSystem)

public:
    using CombineMode = zeAnimationState::CombineMode;
    using TransitionMode = zeAnimationState::TransitionMode;
    using Status = zeAnimationState::Status;

    // ---- setup ----
    /// Sizes every list and array for `hierarchy` (taking a reference) and clears them; states
    /// held before are removed. False for null.
    bool configure(zeAnimationHierarchy* hierarchy);
    /// True once the cache array exists.
    bool configured() const override { return _animationCacheMatrixArray.count() > 0; }

    // ---- per frame ----
    /// Advances the states to the traversal's time and blends them into one local transform per
    /// bone (the cache array, returned). Bones that no state drives keep their last transform.
    /// Null without a traversal or before configure.
    Math::zeMatrix44f* update(zeTraversal* traversal, zeActor* actor) override;
    /// The same at global time `t`, for callers without a traversal.
    Math::zeMatrix44f* update(long long t);
    /// Advances every state to `t` (clocks, ramps, transitions, cycle matching) and removes the
    /// finished ones; returns the number of states there were.
    int updateAnimStates(long long t);

    // ---- adding states (false when no usable binding exists or before configure) ----
    /// The core form: priorities are one for all bones, or one per bone when `perBone`.
    bool add(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
             const int* priorities, bool perBone, const zeAnimationBinding* binding);
    /// With the animation's own priority; with one priority; with one per bone.
    bool add(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status);
    bool add(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status, int priority);
    bool add(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
             const int* priorities, bool perBone = true);
    /// The same through the animation's existing mirrored binding of the hierarchy.
    bool addReflected(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status);
    bool addReflected(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                      int priority);
    bool addReflected(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                      const int* priorities, bool perBone = true);
    /// A state whose ramp is given (it starts at once, with no transition definition looked up).
    bool addDynamic(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                    int priority, const zeAnimationTransitionParams* params);
    bool addDynamic(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                    int priority, float startRatio, float endRatio, long long duration, long long targetStartTime);
    bool addDynamic(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                    const int* priorities, bool perBone, float startRatio, float endRatio, long long duration,
                    long long targetStartTime);
    bool addDynamicReflected(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                             int priority, float startRatio, float endRatio, long long duration,
                             long long targetStartTime);
    /// A blended state whose ratio the application sets; its animation starts at
    /// `animationTime`.
    bool addManual(zeAnimation* animation, Status status, int priority, long long animationTime);
    bool addManual(zeAnimation* animation, Status status, const int* priorities, bool perBone,
                   long long animationTime);
    bool addManualReflected(zeAnimation* animation, Status status, int priority, long long animationTime);
    /// Replaces every state by one paused state holding the current pose of `source` (null:
    /// this combiner). False when the source has fewer bones than this combiner.
    bool addPausedFromCacheMatrix(zeAnimationCombiner* source);

    // ---- removing states ----
    /// Removes the state, its entries go back to the pool; false when not held.
    bool remove(zeAnimationState* state);
    /// Removes the first state of `animation`; false when there is none.
    bool remove(zeAnimation* animation);
    /// Removes every state; false when there was none.
    bool removeAll();

    // ---- queries ----
    /// The first state of `animation`, or null.
    zeAnimationState* getAnimationState(const zeAnimation* animation) const;
    /// The track of `animation` that drives `bone` on this combiner's hierarchy, or null.
    zeAnimationTrack* getAnimationTrack(zeAnimation* animation, int bone) const;
    /// The state `state` transitions from: the highest entry below its own, over every bone, whose
    /// animation `state`'s animation has a transition definition from; null when none (and
    /// `definition` null).
    zeAnimationState* determineBase(zeAnimationState* state, zeAnimationTransitionDefinition*& definition) const;
    /// Makes `state` the target of cycle matching of the states below it.
    void makeCycleMatchTarget(zeAnimationState* state);
    /// Ends the matching of the states that match `state`.
    void endCycleMatchTarget(zeAnimationState* state);
    int getStateCount() const { return _animationStateList ? _animationStateList->getCount() : 0; }
    zeAnimationStateList* getAnimationStateList() const { return _animationStateList.get(); }
    zeAnimationCombinerBoneInfoList* getBoneInfoList(int bone) const;

    // ---- arrays ----
    bool getHierarchyUpdated() const override { return _hierarchyUpdated; }
    void setHierarchyUpdated(bool updated) override { _hierarchyUpdated = updated; }
    Math::zeMatrix44f* getBoneMatrixArray() override { return _boneMatrixArray.data(); }
    Math::zeMatrix44f* getBoneMatrix(unsigned bone) override { return at(_boneMatrixArray, bone); }
    Math::zeMatrix44f* getBlendMatrixArray() override { return _blendMatrixArray.data(); }
    Math::zeMatrix44f* getBlendMatrix(unsigned joint) override { return at(_blendMatrixArray, joint); }
    Math::zeMatrix44f* getAnimationCacheMatrixArray() { return _animationCacheMatrixArray.data(); }
    /// Null outside the bones.
    Math::zeMatrix44f* getAnimationCacheMatrix(int bone) { return at(_animationCacheMatrixArray, bone); }
    void setAnimationCacheMatrix(int bone, const Math::zeMatrix44f* m);
    /// The blended rotation of `bone`; identity outside the bones.
    Math::zeQuaternionf getResultQuaternion(int bone) const;
    void setResultQuaternion(int bone, const Math::zeQuaternionf* q);
    long long getCacheTime() const { return _cacheTime; }
    void setCacheTime(long long time) { _cacheTime = time; }
    bool getCacheValid() const { return _cacheValid; }
    void setCacheValid(bool valid) { _cacheValid = valid; }
    /// -1 outside the bones.
    int getBoneListBase(int bone) const;
    /// Also invalidates the cache.
    void setBoneListBase(int bone, int base);
    /// The time stamp of new states: the field, or the global timer when it is -1.
    long long getAnimationStateTime() const;
    void setAnimationStateTime(long long time) { _animationStateTime = time; }
    long long getCleanStatesTimeThreshold() const { return _cleanStatesTimeThreshold; }
    void setCleanStatesTimeThreshold(long long threshold) { _cleanStatesTimeThreshold = threshold; }
    long long getCleanStatesTransitionMargin() const { return _cleanStatesTransitionMargin; }
    void setCleanStatesTransitionMargin(long long margin) { _cleanStatesTransitionMargin = margin; }

    // ---- class-wide ----
    static zeAnimationStatePool* getStatePool() { return statePool; }
    static zeAnimationCombinerBoneInfoPool* getBoneInfoPool() { return boneInfoPool; }
    /// Whether updates run cleanStates (the registry's "cleanCombinerStates", read at registration).
    static bool getCleanStatesState() { return cleanStatesState; }
    static void setCleanStatesState(bool clean) { cleanStatesState = clean; }

    void postFileRead() override;
    void userRelease() override;
    static void arkRegisterUser();

#define zeAnimationCombiner_FIELDS(FIELD)                                                               \
    FIELD(zeSmartPointer<zeAnimationCombinerBoneInfoListList>, boneInfoListList, .construct())          \
    FIELD(zeSmartPointer<Core::zeIntList>, boneInfoListBase, .construct())                              \
    FIELD(zeSmartPointer<zeAnimationStateList>, animationStateList, .construct())                       \
    FIELD(Core::zeMemoryRef<Math::zeVec4f>, resultQuaternionArray)                                      \
    FIELD(Core::zeMemoryRef<Math::zeMatrix44f>, animationCacheMatrixArray)                              \
    FIELD(std::int64_t, cacheTime)                                                                      \
    FIELD(bool, cacheValid)                                                                             \
    FIELD(bool, hierarchyUpdated, .notPersistent())                                                     \
    FIELD(Core::zeMemoryRef<Math::zeMatrix44f>, boneMatrixArray)                                        \
    FIELD(Core::zeMemoryRef<Math::zeMatrix44f>, blendMatrixArray)                                       \
    FIELD(std::int64_t, animationStateTime, .def(-1))                                                   \
    FIELD(std::int64_t, lastCleanStatesTime)                                                            \
    FIELD(std::int64_t, cleanStatesTimeThreshold, .def(100'000'000))                                    \
    FIELD(std::int64_t, cleanStatesTransitionMargin, .def(16'700'000))
    ZE_FIELDS(zeAnimationCombiner)

protected:
    /// Samples the entry's source at its state's local time (nothing without a source).
    void getBoneValues(zeAnimationCombinerBoneInfo* info);
    /// At most once per `_cleanStatesTimeThreshold` of state time, ends every replacing ease-in
    /// that has run longer than its ramp plus `_cleanStatesTransitionMargin` (its bases finish).
    /// Run by update only while "cleanCombinerStates" is set.
    void cleanStates();
    /// Finishes every state below `state` in every bone list; `state` then overrides.
    void finishAllBaseStates(zeAnimationState* state);
    /// Each bone's base becomes its highest overriding entry at index 1 or above, else 0.
    void recomputeBoneListBases();
    /// Inserts an entry into bone `bone`'s list after every entry of lower or equal priority.
    void addBoneInfo(zeAnimationCombinerBoneInfo* info, int bone);

private:
    static Math::zeMatrix44f* at(const Core::zeMemoryRef<Math::zeMatrix44f>& array, long long index)
    {
        return index >= 0 && index < array.count() ? array.data() + index : nullptr;
    }
    struct Ramp;
    bool addWith(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                 const int* priorities, bool perBone, bool reflected);
    void presetLastState(const Ramp& ramp);
    zeAnimationCombinerBoneInfo* takeBoneInfo(zeAnimationState* state, const zeAnimationTrack* track,
                                              const zeAnimationBinding* binding, int bone, int priority) const;
    void advanceState(zeAnimationState* state, long long t);
    void startNew(zeAnimationState* state, long long t);
    void startTransition(zeAnimationState* state, long long t);
    void applyRatio(zeAnimationState* state, long long t);
    void chooseTransitionPoint(zeAnimationState* state, const zeAnimationTransitionDefinition* definition) const;
    void overrideAndDropBase(zeAnimationState* state, bool finishBase);
    void matchCycles(long long t);
    void releaseState(zeAnimationState* state);
    void releaseBoneInfo(zeAnimationCombinerBoneInfo* info) const;
    int highestOverride(const zeAnimationCombinerBoneInfoList* list, int lowest) const;
    void blendSingleState();
    void blendBone(int bone);
    void writeBone(int bone, const Math::zeQuaternionf& q, const Math::zeVec3f& t);
    void makeConsistent();

    static inline zeAnimationStatePool* statePool = nullptr;
    static inline zeAnimationCombinerBoneInfoPool* boneInfoPool = nullptr;
    static inline zeAnimation* pausedDummyAnim = nullptr;
    static inline bool cleanStatesState = false;
};

class zeAnimationCombinerList : public Core::zeTObjectList<zeAnimationCombiner, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationCombinerList, Core::zeObjectList)
};

} // namespace Qel::Sg
