/*
 * Plays several animations on one bone hierarchy and blends them into a matrix and a quaternion
 * per bone. Adding an animation appends a state and gives each bone it drives an entry in that
 * bone's list, sorted by rising priority; a second list holds the index where blending starts. An
 * update advances the states' clocks and ramps, removes finished states, then folds each bone's
 * entries upwards from its base. States and entries come from shared pools and go back on removal.
 * A hierarchy must be configured before adding, and changes to the lists clear the cached result.
 */
#include <zesg/sg/animation/zeAnimationCombiner.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/core/zeTimer.h>
#include <zesg/platform/utils/zeGetRegistryValue.h>
#include <zesg/sg/animation/zeAnimation.h>
#include <zesg/sg/nodes/zeCycleTime.h>
#include <zesg/sg/traversal/zeTraversal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationCombiner, zeAnimationCombinerBoneInfoListList, Core::zeIntList, zeAnimationStateList,
                 zeAnimationStatePool, zeAnimationCombinerBoneInfoPool, zeAnimation)
ZE_DEFINE_FIELDS(zeAnimationCombiner)
ZE_DEFINE_OBJECT(zeAnimationCombinerList, zeAnimationCombiner)

using Math::zeMatrix44f;
using Math::zeQuaternionf;
using Math::zeVec3f;
using State = zeAnimationState;

namespace {

// Growth step of both the state pool and the bone entry pool, which start with a capacity of zero.
constexpr int kPoolGrowthStep = 64;

/// Mirrors a rotation across the plane of reflection type `type` (0 to 2): the axis normal to
/// the plane keeps its component, the two in the plane change sign.
zeQuaternionf mirrored(zeQuaternionf q, int type)
{
    // All three components are negated and the one at `type` is negated back, so (0.1, 0.2, 0.3,
    // w) with type 0 gives (0.1, -0.2, -0.3, w). Mirroring twice restores the input, so a rotation
    // must pass through here exactly once.
    float c[3] = {-q.x, -q.y, -q.z};
    c[type] = -c[type];
    return {c[0], c[1], c[2], q.w};
}

// Must hold before `mirrored` is called, which uses the type as an array index. The value -1, for
// a bone that is not reflected, fails the test.
bool isReflectionType(int type)
{
    return type >= 0 && type <= 2;
}

zeQuaternionf quaternionOf(const Math::zeVec4f& v)
{
    return {v.x, v.y, v.z, v.w};
}

} // namespace

/// A blend ramp: where the entered animation starts and how its ratio goes.
struct zeAnimationCombiner::Ramp
{
    // The defaults describe an immediate full blend: with a duration of 0, applyRatio computes 0 +
    // 1 * 1 = 1 on the update that starts the state.
    long long animationStart = 0;
    float startRatio = 0.0f;
    // The distance from the start ratio to the end ratio, not the end ratio itself.
    float range = 1.0f;
    long long duration = 0;

    /// The ramp of `params`; without params an immediate full blend.
    static Ramp of(const zeAnimationTransitionParams* params)
    {
        if (params == nullptr)
            return {};
        // The parameters hold an end ratio while the state wants a range, so a ramp from 0.2 to
        // 0.8 is stored as start 0.2 and range 0.6.
        return {params->getTargetStartTime(), params->getStartRatio(), params->getEndRatio() - params->getStartRatio(),
                params->getDuration()};
    }

    // Leaves the blend start time alone: presetLastState sets it to mark a ramp given by the
    // caller, and startTransition sets it to the real time.
    void applyTo(State* state) const
    {
        state->setAnimationStartTime(animationStart);
        state->setBlendStartRatio(startRatio);
        state->setBlendRatioRange(range);
        state->setBlendDuration(duration);
    }
};

// ---- registration ------------------------------------------------------------------------------

void zeAnimationCombiner::arkRegisterUser()
{
    // The pools and the dummy animation are shared by the combiners of the process, so they are
    // made once here and released by the class destructor registered below.
    Core::zeMemoryPool* pool = Core::zeGetMemoryPool(Core::kZEMemoryPoolStatic);
    statePool = zeAnimationStatePool::_instantiateFromPool(pool);
    statePool->setGrowthStep(kPoolGrowthStep);
    statePool->setPoolCapacity(0);
    boneInfoPool = zeAnimationCombinerBoneInfoPool::_instantiateFromPool(pool);
    boneInfoPool->setGrowthStep(kPoolGrowthStep);
    boneInfoPool->setPoolCapacity(0);
    pausedDummyAnim = zeAnimation::_instantiateFromPool(pool);
    Utils::zeGetRegistryValue(nullptr, Core::zeRegistry::kSceneGraphSection, "cleanCombinerStates", cleanStatesState,
                              false);
    _Meta->registerClassDestructor([] {
        for (auto** object : {reinterpret_cast<Core::zeObject**>(&statePool),
                              reinterpret_cast<Core::zeObject**>(&boneInfoPool),
                              reinterpret_cast<Core::zeObject**>(&pausedDummyAnim)})
        {
            // The pointer is nulled after the release because add, releaseState and
            // releaseBoneInfo test the pools for null before using them.
            if (*object != nullptr)
                (*object)->decrementRefCount();
            *object = nullptr;
        }
    });
}

// ---- setup -------------------------------------------------------------------------------------

bool zeAnimationCombiner::configure(zeAnimationHierarchy* hierarchy)
{
    // A null hierarchy is refused before anything is touched, so an earlier setup stays as it was.
    if (hierarchy == nullptr)
        return false;
    // Must come before the lists are emptied: removeAll walks the old bone lists to give their
    // entries back to the pool.
    removeAll();
    _animHierarchy = hierarchy;
    const int bones = std::max(0, hierarchy->getBoneCount());
    const int joints = std::max(0, hierarchy->getJointCount());
    _boneInfoListList->setCount(0);
    for (int i = 0; i < bones; ++i)
    {
        zeSmartPointer<zeAnimationCombinerBoneInfoList> list;
        list.adopt(zeAnimationCombinerBoneInfoList::_instantiateFromPool(getMemoryPool()));
        _boneInfoListList->append(list.get());
    }
    _boneInfoListBase->setCount(bones);
    Core::zeMemoryPool* pool = getMemoryPool();
    _resultQuaternionArray.resize(bones, pool);
    _animationCacheMatrixArray.resize(bones, pool);
    _boneMatrixArray.resize(bones, pool);
    if (joints > 0)
        _blendMatrixArray.resize(joints, pool);
    else
        _blendMatrixArray.clear();
    for (int i = 0; i < bones; ++i)
        _boneInfoListBase->get(i) = 0;
    std::fill(_resultQuaternionArray.begin(), _resultQuaternionArray.end(), Math::zeVec4f());
    std::fill(_boneMatrixArray.begin(), _boneMatrixArray.end(), zeMatrix44f());
    std::fill(_blendMatrixArray.begin(), _blendMatrixArray.end(), zeMatrix44f());
    // The rotation part starts as zeros with just the last element at 1. A bone that no animation
    // has driven yet keeps this matrix, because blendBone and blendSingleState skip bones with an
    // empty list.
    for (zeMatrix44f& m : _animationCacheMatrixArray)
    {
        std::fill(std::begin(m.m), std::end(m.m), 0.0f);
        m.m[15] = 1.0f;
    }
    _cacheValid = false;
    return true;
}

void zeAnimationCombiner::userRelease()
{
    // Done before the base class releases its part, while the lists still hold the states and
    // entries that have to return to the pools.
    removeAll();
    zeAnimationSystem::userRelease();
}

// ---- adding ------------------------------------------------------------------------------------

bool zeAnimationCombiner::add(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                              const int* priorities, bool perBone, const zeAnimationBinding* binding)
{
    // The overloads end up here, so this is where a missing binding or an unconfigured combiner is
    // refused, before a state is taken from the pool.
    if (animation == nullptr || binding == nullptr || priorities == nullptr || !configured() || statePool == nullptr)
        return false;
    _cacheValid = false;
    State* state = statePool->allocateScaled();
    if (state == nullptr)
        return false;
    state->clear();
    // The first state has nothing beneath it to blend with, so it is made an override whatever
    // `combine` asks for.
    state->configure(animation, getStateCount() == 0 ? State::kOverride : combine, transition, status);
    state->activate();
    // Zero means that no ramp was given, and startNew then looks for a transition itself. The
    // dynamic and manual forms replace it with 1 through presetLastState.
    state->setBlendStartTime(0);
    _animationStateList->append(state);
    // Taken from the animation state clock, the same clock cleanStates later measures the state's
    // age with.
    state->setTimeRequested(getAnimationStateTime());

    const int bones = std::min(getBoneCount(), static_cast<int>(_boneInfoListList->getCount()));
    for (int bone = 0; bone < bones; ++bone)
    {
        // Bones without a track get no entry, so this animation leaves them to the other states.
        const zeAnimationTrack* track = animation->getAnimationTrack(binding->getBoneTrackIndex(bone));
        if (track == nullptr)
            continue;
        // Without `perBone` only the first element is read, which lets callers pass the address of
        // a single int.
        const int priority = perBone ? priorities[bone] : priorities[0];
        if (zeAnimationCombinerBoneInfo* info = takeBoneInfo(state, track, binding, bone, priority))
            addBoneInfo(info, bone);
    }
    return true;
}

zeAnimationCombinerBoneInfo* zeAnimationCombiner::takeBoneInfo(State* state, const zeAnimationTrack* track,
                                                               const zeAnimationBinding* binding, int bone,
                                                               int priority) const
{
    // An entry is either sampled from the track's transform source at each update or holds a
    // constant pose. The source form stores the reflection plane for getBoneValues to use after
    // sampling; the constant form has to be finished here.
    zeAnimationCombinerBoneInfo* info = boneInfoPool->allocateScaled();
    if (info == nullptr)
        return nullptr;
    info->reset();
    zeAnimation* animation = state->getAnimation();
    const int trackIndex = binding->getBoneTrackIndex(bone);
    const bool useTranslation = animation->getUseAnimationTranslationBool(trackIndex);
    const int reflect = binding->getBoneReflectionType(bone);
    const zeVec3f* bindPose = _animHierarchy->getBoneTranslation(bone);
    const zeVec3f restTranslation = bindPose != nullptr ? *bindPose : zeVec3f(0.0f, 0.0f, 0.0f);
    if (track->getSource() != nullptr)
    {
        info->configure(state, track->getSource(), priority, useTranslation);
        if (isReflectionType(reflect))
            info->setReflect(reflect);
        // Without the animation's own translation getBoneValues samples just the rotation, so the
        // bind pose translation written here stays in force for the entry's lifetime.
        if (!useTranslation)
            info->setTranslation(restTranslation);
        return info;
    }
    zeQuaternionf rotation = quaternionOf(track->getConstantQuaternion());
    // getBoneValues returns early for an entry without a source, so a constant rotation is
    // mirrored now or not at all.
    if (isReflectionType(reflect))
        rotation = mirrored(rotation, reflect);
    const zeVec3f translation = useTranslation ? track->getConstantTranslation() : restTranslation;
    info->configure(state, &rotation, &translation, priority);
    return info;
}

void zeAnimationCombiner::addBoneInfo(zeAnimationCombinerBoneInfo* info, int bone)
{
    zeAnimationCombinerBoneInfoList* list = getBoneInfoList(bone);
    if (list == nullptr)
        return;
    // Held by reference because the index has to move along with the entry it names when the list
    // grows.
    int& base = _boneInfoListBase->get(bone);
    _cacheValid = false;
    if (list->getCount() == 0)
    {
        // A lone entry is the base whatever its combine mode, since blending has to start
        // somewhere.
        list->append(info);
        base = 0;
        return;
    }
    int index = 0;
    // The search passes entries of equal priority, so among equals the latest added lies on top:
    // priority 5 put into 0, 5, 9 lands at index 2.
    while (index < list->getCount() && list->get(index)->getPriority() <= info->getPriority())
        ++index;
    list->insert(index, info);
    // Inserting at or below the base pushes the base entry up one place. With priorities 0 and 10
    // and base 1, a new entry of priority 5 takes index 1 and the base becomes 2.
    if (index <= base)
        ++base;
    // An override hides what lies beneath it, so one inserted above the base becomes the new base;
    // one inserted below changes nothing further.
    if (info->getAnimationState()->getCombineMode() == State::kOverride && index > base)
        base = index;
}

bool zeAnimationCombiner::addWith(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                  Status status, const int* priorities, bool perBone, bool reflected)
{
    if (animation == nullptr || !configured())
        return false;
    zeAnimationBinding* binding = nullptr;
    // The reflected form asks the animation for its mirrored binding. The plain form uses the
    // binding to this hierarchy and calls bind when the lookup returns a negative index.
    if (reflected)
        animation->getReflectedBinding(_animHierarchy.get(), binding);
    else if (animation->getBinding(_animHierarchy.get(), binding) < 0)
        animation->bind(_animHierarchy.get(), binding);
    return add(animation, combine, transition, status, priorities, perBone, binding);
}

bool zeAnimationCombiner::add(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status)
{
    // The null test has to come first, because the default priority is read from the animation
    // itself.
    return animation != nullptr && add(animation, combine, transition, status, animation->getPriority());
}

bool zeAnimationCombiner::add(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                              int priority)
{
    // The address of the parameter is good for the duration of the call, and `perBone` false keeps
    // add from reading past that one int.
    return addWith(animation, combine, transition, status, &priority, false, false);
}

bool zeAnimationCombiner::add(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status,
                              const int* priorities, bool perBone)
{
    return addWith(animation, combine, transition, status, priorities, perBone, false);
}

bool zeAnimationCombiner::addReflected(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                       Status status)
{
    return animation != nullptr && addReflected(animation, combine, transition, status, animation->getPriority());
}

bool zeAnimationCombiner::addReflected(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                       Status status, int priority)
{
    return addWith(animation, combine, transition, status, &priority, false, true);
}

bool zeAnimationCombiner::addReflected(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                       Status status, const int* priorities, bool perBone)
{
    return addWith(animation, combine, transition, status, priorities, perBone, true);
}

// Call this directly after a successful add: it relies on the new state being the last in the
// list.
void zeAnimationCombiner::presetLastState(const Ramp& ramp)
{
    State* state = _animationStateList->getLast();
    ramp.applyTo(state);
    // Any non-zero start time marks the ramp as given: the state starts at its first update.
    state->setBlendStartTime(1);
}

bool zeAnimationCombiner::addDynamic(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                     Status status, int priority, const zeAnimationTransitionParams* params)
{
    if (!add(animation, combine, transition, status, priority))
        return false;
    // Null parameters are allowed here and give an immediate full blend.
    presetLastState(Ramp::of(params));
    return true;
}

bool zeAnimationCombiner::addDynamic(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                     Status status, int priority, float startRatio, float endRatio,
                                     long long duration, long long targetStartTime)
{
    return addDynamic(animation, combine, transition, status, &priority, false, startRatio, endRatio, duration,
                      targetStartTime);
}

bool zeAnimationCombiner::addDynamic(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                     Status status, const int* priorities, bool perBone, float startRatio,
                                     float endRatio, long long duration, long long targetStartTime)
{
    if (!addWith(animation, combine, transition, status, priorities, perBone, false))
        return false;
    // Ramp takes a range as its third value, so the end ratio is converted: from 0.25 to 1.0 gives
    // a range of 0.75.
    presetLastState({targetStartTime, startRatio, endRatio - startRatio, duration});
    return true;
}

bool zeAnimationCombiner::addDynamicReflected(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                              Status status, int priority, float startRatio, float endRatio,
                                              long long duration, long long targetStartTime)
{
    if (!addWith(animation, combine, transition, status, &priority, false, true))
        return false;
    presetLastState({targetStartTime, startRatio, endRatio - startRatio, duration});
    return true;
}

bool zeAnimationCombiner::addManual(zeAnimation* animation, Status status, int priority, long long animationTime)
{
    return addManual(animation, status, &priority, false, animationTime);
}

bool zeAnimationCombiner::addManual(zeAnimation* animation, Status status, const int* priorities, bool perBone,
                                    long long animationTime)
{
    // With the manual transition mode advanceState starts the clock but returns before applyRatio,
    // so no ramp drives the blend ratio of this state.
    if (!addWith(animation, State::kBlend, State::kManual, status, priorities, perBone, false))
        return false;
    // Just the start time matters in this ramp; it is the animation time at which startTransition
    // sets the clock.
    presetLastState({animationTime, 0.0f, 0.0f, 0});
    return true;
}

bool zeAnimationCombiner::addManualReflected(zeAnimation* animation, Status status, int priority,
                                             long long animationTime)
{
    if (!addWith(animation, State::kBlend, State::kManual, status, &priority, false, true))
        return false;
    presetLastState({animationTime, 0.0f, 0.0f, 0});
    return true;
}

bool zeAnimationCombiner::addPausedFromCacheMatrix(zeAnimationCombiner* source)
{
    // Without a source the combiner freezes its own last result.
    zeAnimationCombiner* from = source != nullptr ? source : this;
    const int bones = getBoneCount();
    // The source may have more bones than this combiner but not fewer, as its arrays are read
    // below for each bone of this hierarchy.
    if (!configured() || from->getBoneCount() < bones || from->_animationCacheMatrixArray.count() < bones ||
        from->_resultQuaternionArray.count() < bones || pausedDummyAnim == nullptr)
        return false;
    // Safe to read afterwards even when the source is this combiner: removeAll clears states and
    // entries but leaves the result quaternions and cache matrices alone.
    removeAll();
    _cacheValid = false;
    State* state = statePool->allocateScaled();
    if (state == nullptr)
        return false;
    state->clear();
    // The dummy animation only gives the state something to refer to. The pose itself lives in the
    // constant entries built below, and as an override at priority 0 it can serve as the ground
    // for animations added later.
    state->configure(pausedDummyAnim, State::kOverride, State::kNone, State::kPaused);
    state->activate();
    _animationStateList->append(state);
    state->setTimeRequested(getAnimationStateTime());
    for (int bone = 0; bone < bones && bone < _boneInfoListList->getCount(); ++bone)
    {
        zeAnimationCombinerBoneInfo* info = boneInfoPool->allocateScaled();
        if (info == nullptr)
            continue;
        info->reset();
        // Rotation comes from the result quaternion rather than the matrix, so nothing has to be
        // converted back from a matrix.
        const zeQuaternionf rotation = from->getResultQuaternion(bone);
        const zeVec3f translation = from->_animationCacheMatrixArray[bone].getTranslation();
        info->configure(state, &rotation, &translation, 0);
        addBoneInfo(info, bone);
    }
    return true;
}

// ---- removing ----------------------------------------------------------------------------------

void zeAnimationCombiner::releaseBoneInfo(zeAnimationCombinerBoneInfo* info) const
{
    info->reset();
    // The pool pointer is null once the class destructor has run; the entry is then reset but not
    // returned.
    if (boneInfoPool != nullptr)
        boneInfoPool->release(info);
}

void zeAnimationCombiner::releaseState(State* state)
{
    // Nothing may keep pointing at a state that goes back to the pool for reuse.
    for (int i = 0; i < getStateCount(); ++i)
    {
        // Both callers take the state out of the list first, so this scan meets the states that
        // stay.
        State* other = _animationStateList->get(i);
        if (other->getBaseState() == state)
            other->setBaseState(nullptr);
        if (other->getCycleMatchTargetState() == state)
            other->setCycleMatchTargetState(nullptr);
    }
    state->deactivate();
    state->clear();
    if (statePool != nullptr)
        statePool->release(state);
}

bool zeAnimationCombiner::remove(State* state)
{
    // Also refuses a state that belongs to another combiner, as it is not found in this list.
    const int index = state != nullptr ? _animationStateList->find(state) : -1;
    if (index < 0)
        return false;
    // Holds a reference so that the state outlives its removal from the list until releaseState
    // has finished with it.
    zeSmartPointer<State> keep = state;
    // Frees the states matched to this one while the state is still in the list.
    if (state->getIsCycleMatchTarget())
        endCycleMatchTarget(state);
    _cacheValid = false;
    for (int bone = 0; bone < _boneInfoListList->getCount(); ++bone)
    {
        zeAnimationCombinerBoneInfoList* list = getBoneInfoList(bone);
        // Walks downwards because removing an entry shifts those above it.
        for (int i = list->getCount() - 1; i >= 0; --i)
        {
            if (list->get(i)->getAnimationState() != state)
                continue;
            // The entry is released before it leaves the list, while the list still refers to it.
            releaseBoneInfo(list->get(i));
            list->remove(i);
        }
        // The removed entry may have been the base or lain beneath it, so the index is found anew.
        // An empty list keeps its old index, which addBoneInfo resets to 0 on the next insertion.
        if (list->getCount() > 0 && bone < _boneInfoListBase->getCount())
            _boneInfoListBase->get(bone) = highestOverride(list, 0);
    }
    _animationStateList->remove(index);
    releaseState(state);
    // A sole survivor has nothing left to blend with, as with the first state in add.
    if (getStateCount() == 1)
        _animationStateList->get(0)->setCombineMode(State::kOverride);
    return true;
}

bool zeAnimationCombiner::remove(zeAnimation* animation)
{
    return remove(getAnimationState(animation));
}

bool zeAnimationCombiner::removeAll()
{
    // False means there was nothing to remove; configure and addPausedFromCacheMatrix ignore it.
    if (getStateCount() == 0)
        return false;
    _cacheValid = false;
    for (int bone = 0; bone < _boneInfoListList->getCount(); ++bone)
    {
        zeAnimationCombinerBoneInfoList* list = getBoneInfoList(bone);
        for (int i = 0; i < list->getCount(); ++i)
            releaseBoneInfo(list->get(i));
        list->removeAll();
        if (bone < _boneInfoListBase->getCount())
            _boneInfoListBase->get(bone) = 0;
    }
    while (getStateCount() > 0)
    {
        // The smart pointer keeps the state alive between its removal from the list and its
        // release.
        zeSmartPointer<State> state = _animationStateList->getLast();
        _animationStateList->remove(getStateCount() - 1);
        releaseState(state.get());
    }
    return true;
}

// ---- queries -----------------------------------------------------------------------------------

zeAnimationState* zeAnimationCombiner::getAnimationState(const zeAnimation* animation) const
{
    // When an animation was added more than once the earliest state wins, so removing by animation
    // takes the oldest one first.
    for (int i = 0; animation != nullptr && i < getStateCount(); ++i)
        if (_animationStateList->get(i)->getAnimation() == animation)
            return _animationStateList->get(i);
    return nullptr;
}

zeAnimationTrack* zeAnimationCombiner::getAnimationTrack(zeAnimation* animation, int bone) const
{
    return animation != nullptr && _animHierarchy ? animation->getAnimationTrack(_animHierarchy.get(), bone) : nullptr;
}

zeAnimationCombinerBoneInfoList* zeAnimationCombiner::getBoneInfoList(int bone) const
{
    return bone >= 0 && bone < _boneInfoListList->getCount() ? _boneInfoListList->get(bone) : nullptr;
}

int zeAnimationCombiner::highestOverride(const zeAnimationCombinerBoneInfoList* list, int lowest) const
{
    // Searches from the top, so a list of override, blend, override, blend gives 2. Without an
    // override the answer is 0, the bottom entry.
    for (int i = list->getCount() - 1; i >= lowest; --i)
        if (list->get(i)->getAnimationState()->getCombineMode() == State::kOverride)
            return i;
    return 0;
}

void zeAnimationCombiner::recomputeBoneListBases()
{
    // Index 0 need not be tested because highestOverride falls back to it anyway.
    for (int bone = 0; bone < _boneInfoListList->getCount() && bone < _boneInfoListBase->getCount(); ++bone)
        _boneInfoListBase->get(bone) = highestOverride(getBoneInfoList(bone), 1);
    _cacheValid = false;
}

zeAnimationState* zeAnimationCombiner::determineBase(State* state, zeAnimationTransitionDefinition*& definition) const
{
    definition = nullptr;
    State* base = nullptr;
    int bestPriority = 0;
    const zeAnimationTransitionDefinitionList* definitions =
        state != nullptr && state->getAnimation() != nullptr ? state->getAnimation()->getTransitionList() : nullptr;
    if (definitions == nullptr || definitions->getCount() == 0)
        return nullptr;
    // Looks in each bone list beneath the state's own entry for an animation that one of the
    // transition definitions names as its base. Among the bones the match with the highest
    // priority wins, and `definition` is set together with it.
    for (int bone = 0; bone < _boneInfoListList->getCount(); ++bone)
    {
        const zeAnimationCombinerBoneInfoList* list = getBoneInfoList(bone);
        // Entries below the bone's base do not take part in the blend, so they cannot serve as the
        // state to come from.
        const int lowest = std::max(0, getBoneListBase(bone));
        bool passed = false;
        for (int i = list->getCount() - 1; i >= lowest; --i)
        {
            const zeAnimationCombinerBoneInfo* entry = list->get(i);
            if (!passed)
            {
                // Entries above the state, and the state's own, are passed over; candidates begin
                // right beneath it.
                passed = entry->getAnimationState() == state;
                continue;
            }
            // Priorities fall on the way down, so nothing further in this list can beat the best
            // match. With a match at priority 5, another at 5 on a later bone is ignored and one
            // at 8 replaces it.
            if (base != nullptr && entry->getPriority() <= bestPriority)
                break;
            const zeAnimation* from = entry->getAnimationState()->getAnimation();
            auto* found = std::find_if(definitions->getArray(), definitions->getArray() + definitions->getCount(),
                                       [from](const auto& d) {
                                           auto* def = static_cast<zeAnimationTransitionDefinition*>(d.get());
                                           return def != nullptr && def->getBaseAnimation() == from;
                                       });
            // This entry's animation has no definition, so the search goes on with the next lower
            // one.
            if (found == definitions->getArray() + definitions->getCount())
                continue;
            base = entry->getAnimationState();
            bestPriority = entry->getPriority();
            definition = static_cast<zeAnimationTransitionDefinition*>(found->get());
            break;
        }
    }
    return base;
}

// ---- cycle matching ----------------------------------------------------------------------------

namespace {

/// Calls `visit` with the state of every entry below `state`'s entry in every bone list.
template <class Lists, class Visit>
void forEachStateBelow(const Lists& lists, int bones, const zeAnimationState* state, Visit visit)
{
    for (int bone = 0; bone < bones; ++bone)
    {
        const zeAnimationCombinerBoneInfoList* list = lists(bone);
        bool passed = false;
        for (int i = list->getCount() - 1; i >= 0; --i)
        {
            zeAnimationState* owner = list->get(i)->getAnimationState();
            if (passed)
                visit(owner);
            else
                passed = owner == state;
        }
    }
}

} // namespace

void zeAnimationCombiner::makeCycleMatchTarget(State* state)
{
    if (state == nullptr || _animationStateList->find(state) < 0)
        return;
    state->setIsCycleMatchTarget(true);
    state->setCycleMatchDisable(false);
    const long long own = state->getAnimationDuration();
    long long baseDuration = own;
    // Starts below zero so that a state with the same duration, a difference of 0, still counts as
    // a first match.
    long long largest = -1;
    auto lists = [this](int bone) { return getBoneInfoList(bone); };
    forEachStateBelow(lists, _boneInfoListList->getCount(), state, [&](State* below) {
        // Setting the match target below also makes this test skip a state met again in another
        // bone's list, so each state is counted once.
        if (below->getIsCycleMatchTarget() || below->getCycleMatchTargetState() != nullptr ||
            below->getCycleMatchDisable())
            return;
        const long long duration = below->getAnimationDuration();
        const long long difference = duration > own ? duration - own : own - duration;
        // Picks the duration furthest from the state's own. With 1000 of its own and states of 800
        // and 1500 beneath, the differences are 200 and 500, so the base duration is 1500.
        if (difference > largest)
        {
            largest = difference;
            baseDuration = duration;
        }
        below->setCycleMatchTargetState(state);
    });
    state->setCycleMatchBaseDuration(baseDuration);
    // May be negative: in that example the range is -500, and the shared cycle moves from 1500 at
    // ratio 0 through 1250 at ratio 0.5 to 1000 at ratio 1.
    state->setCycleMatchDurationRange(own - baseDuration);
}

void zeAnimationCombiner::endCycleMatchTarget(State* state)
{
    if (state == nullptr)
        return;
    // Untying the states makes matchCycles pass them over; the play speeds it set earlier are not
    // changed here.
    for (int i = 0; i < getStateCount(); ++i)
        if (_animationStateList->get(i)->getCycleMatchTargetState() == state)
            _animationStateList->get(i)->setCycleMatchTargetState(nullptr);
    state->setIsCycleMatchTarget(false);
}

void zeAnimationCombiner::matchCycles(long long t)
{
    for (int i = 0; i < getStateCount(); ++i)
    {
        State* state = _animationStateList->get(i);
        // A target is matched to its own target duration too, so it changes speed along with the
        // states tied to it.
        const State* target = state->getIsCycleMatchTarget() ? state : state->getCycleMatchTargetState();
        // Keeps the division below away from zero and skips targets that have no duration yet.
        if (target == nullptr || target->getCycleMatchTargetDuration() <= 0)
            continue;
        // Stretches or shrinks each animation to the common cycle: a duration of 1500 against a
        // target of 1250 plays at speed 1.2.
        const float speed = static_cast<float>(state->getAnimationDuration()) /
                            static_cast<float>(target->getCycleMatchTargetDuration());
        state->setPlaySpeed(speed, t);
    }
}

// ---- advancing ---------------------------------------------------------------------------------

int zeAnimationCombiner::updateAnimStates(long long t)
{
    const int count = getStateCount();
    if (count == 0)
        return 0;
    // Clocks are moved for the whole list before any state advances, because a waiting state
    // compares its transition time with the local time of its base.
    for (int i = 0; i < count; ++i)
    {
        State* state = _animationStateList->get(i);
        if (state->isPlaying() || state->getNew())
            state->updateLocalTime(t);
    }
    for (int i = 0; i < getStateCount(); ++i)
        advanceState(_animationStateList->get(i), t);
    for (int i = 0; i < getStateCount(); ++i)
    {
        State* state = _animationStateList->get(i);
        // Follows the ratio that advanceState has just set, so the shared cycle length glides from
        // the base duration to the target's own. Under manual matching the duration is left as it
        // is.
        if (state->getIsCycleMatchTarget() && !state->getManualCycleMatch())
            state->setCycleMatchTargetDuration(
                state->getCycleMatchBaseDuration() +
                static_cast<long long>(static_cast<double>(state->getCycleMatchDurationRange()) *
                                       state->getCurrentBlendRatio()));
    }
    // Runs after the states have advanced, since one state's ramp can finish others. Going from
    // the end keeps the remaining indices valid while remove shifts the list.
    for (int i = getStateCount() - 1; i >= 0; --i)
        if (_animationStateList->get(i)->isFinished())
            remove(_animationStateList->get(i));
    matchCycles(t);
    // The count from before the removals, so update still completes its pass when the last state
    // has just finished.
    return count;
}

void zeAnimationCombiner::advanceState(State* state, long long t)
{
    const CombineMode mode = state->getCombineMode();
    const TransitionMode transition = state->getTransitionMode();
    const bool blended = mode == State::kBlend || mode == State::kTween;
    // These states have no ramp to follow: overrides, finished states, and blends or tweens whose
    // transition is manual or none.
    if (mode == State::kOverride || state->isFinished() ||
        (blended && (transition == State::kManual || transition == State::kNone)))
    {
        if (state->isAwaitingTransitionPoint())
            state->setStatus(State::kPlaying);
        // A manual state's clock starts at the animation time it was added with.
        if (state->getNew() && state->getBlendStartTime() == 1 && transition == State::kManual)
            startTransition(state, t);
        return;
    }
    // A state already waiting is left out, otherwise a new transition point would be chosen at
    // each update.
    if (state->getNew() && !state->isAwaitingTransitionPoint())
        startNew(state, t);
    if (state->isAwaitingTransitionPoint())
    {
        const State* base = state->getBaseState();
        // Checked in the same update that chose the point, so a point already reached starts at
        // once. A base that has been released in the meantime is null and no longer holds the
        // state back.
        if (base == nullptr || base->getLocalTime() >= state->getBaseTransitionTime())
            startTransition(state, t);
    }
    if (state->isPlaying())
        applyRatio(state, t);
}

void zeAnimationCombiner::startNew(State* state, long long t)
{
    // A ramp given at the time of adding takes precedence over the animation's transition
    // definitions.
    if (state->getBlendStartTime() != 0)
    {
        startTransition(state, t);
        return;
    }
    zeAnimationTransitionDefinition* definition = nullptr;
    State* base = determineBase(state, definition);
    if (base == nullptr)
    {
        // Without a matching definition the state blends in fully over a third of its own length:
        // 900 long gives a ramp of 300.
        Ramp{0, 0.0f, 1.0f, state->getAnimationDuration() / 3}.applyTo(state);
        startTransition(state, t);
        return;
    }
    state->setBaseState(base);
    // determineBase sets the definition whenever it returns a base, so it can be used here without
    // a test. With transition points the start is put off; otherwise the definition's own
    // parameters apply now.
    if (definition->getTransitionPointCount() > 0)
    {
        state->setStatus(State::kAwaitingTransitionPoint);
        chooseTransitionPoint(state, definition);
        return;
    }
    Ramp::of(definition->getParams()).applyTo(state);
    startTransition(state, t);
}

void zeAnimationCombiner::startTransition(State* state, long long t)
{
    // The animation start time must already be set by a ramp, since it decides where the clock
    // begins.
    state->setAnimationTime(state->getAnimationStartTime(), t);
    state->updateLocalTime(t);
    // Replaces the marker value with the real start, from which applyRatio measures its progress.
    state->setBlendStartTime(t);
    state->setStatus(State::kPlaying);
    if (state->getCombineMode() != State::kTween)
        return;
    if (state->getBaseState() == nullptr)
    {
        // Only the base is wanted here; the definition found along with it is dropped and the ramp
        // stays as it was set.
        zeAnimationTransitionDefinition* definition = nullptr;
        state->setBaseState(determineBase(state, definition));
    }
    // A tween runs from a frozen pose, so its base is paused and its entries stop being sampled.
    // With no base to freeze, the state goes on as a plain blend.
    if (state->getBaseState() == nullptr)
        state->setCombineMode(State::kBlend);
    else
        state->getBaseState()->setStatus(State::kPaused);
}

void zeAnimationCombiner::chooseTransitionPoint(State* state, const zeAnimationTransitionDefinition* definition) const
{
    const State* base = state->getBaseState();
    const zeAnimation* animation = base->getAnimation();
    const long long duration = base->getAnimationDuration();
    const long long offset = animation != nullptr ? animation->getKeyFrameTimeOffset() : 0;
    const long long start = animation != nullptr ? animation->getStartTime() : 0;
    unsigned long long remainder = 0;
    // Splits the base's running time into whole cycles and a remainder. With offset and start 0
    // and a duration of 1000, a local time of 2300 is cycle 2 with 300 left over.
    const unsigned long long cycle =
        getCycleTime(static_cast<unsigned long long>(base->getLocalTime()) - static_cast<unsigned long long>(offset) -
                         static_cast<unsigned long long>(start),
                     static_cast<unsigned long long>(duration), &remainder);
    // Adds the start back because transition points are compared in the animation's own time.
    const long long position = static_cast<long long>(remainder) + start;

    // The nearest point still ahead in this cycle, else the earliest point of the next one.
    const zeAnimationTransitionPointList* points = definition->getTransitionPointList();
    const zeAnimationTransitionPoint* ahead = nullptr;
    const zeAnimationTransitionPoint* earliest = nullptr;
    for (int i = 0; points != nullptr && i < points->getCount(); ++i)
    {
        const zeAnimationTransitionPoint* point = points->get(i);
        if (point == nullptr)
            continue;
        const long long time = point->getTransitionTime();
        // A point exactly at the current position still counts as ahead and is reached at once.
        if (time >= position && (ahead == nullptr || time < ahead->getTransitionTime()))
            ahead = point;
        if (earliest == nullptr || time < earliest->getTransitionTime())
            earliest = point;
    }
    const zeAnimationTransitionPoint* candidate = ahead != nullptr ? ahead : earliest;
    if (candidate == nullptr)
    {
        // With no point to wait for, the current time is used, so the check in advanceState passes
        // in this same update and the blend is immediate.
        state->setBaseTransitionTime(base->getLocalTime());
        Ramp{}.applyTo(state);
        return;
    }
    const unsigned long long transitionCycle = ahead != nullptr ? cycle : cycle + 1;
    // Converts the point back to the base's running time. At 2300 with a duration of 1000, a point
    // at 700 gives 2700, while a lone point at 200 belongs to cycle 3 and gives 3200. The start
    // time is not added, as the point times already contain it.
    state->setBaseTransitionTime(static_cast<long long>(transitionCycle * static_cast<unsigned long long>(duration)) +
                                 offset + candidate->getTransitionTime());
    Ramp::of(candidate->getTransitionParams()).applyTo(state);
}

void zeAnimationCombiner::applyRatio(State* state, long long t)
{
    const long long begin = state->getBlendStartTime();
    const long long length = state->getBlendDuration();
    float ratio = 1.0f;
    if (t >= begin && t - begin <= length)
    {
        // A ramp of length 0 counts as complete, which also avoids a division by zero. For begin
        // 1000, length 200, start ratio 0 and range 1, time 1050 gives 0.25.
        const double f = length == 0 ? 1.0 : std::min(1.0, static_cast<double>(t - begin) / static_cast<double>(length));
        ratio = state->getBlendStartRatio() + static_cast<float>(f) * state->getBlendRatioRange();
    }
    switch (state->getTransitionMode())
    {
    case State::kEaseOut:
        // Easing out uses the same ramp turned round: a progress of 0.25 leaves a ratio of 0.75.
        // At zero the state is marked finished and updateAnimStates removes it in the same update.
        ratio = 1.0f - ratio;
        if (ratio <= 0.0f)
        {
            state->setStatus(State::kFinished);
            state->setBaseState(nullptr);
        }
        break;
    case State::kEaseIn:
        // Fully blended in, the state becomes an override: the ones beneath stop contributing on
        // its bones but keep running.
        if (ratio >= 1.0f)
            overrideAndDropBase(state, false);
        break;
    case State::kEaseInReplace:
        // With a known base just that state is finished; otherwise those beneath this one are.
        if (ratio >= 1.0f && state->getBaseState() != nullptr)
            overrideAndDropBase(state, true);
        else if (ratio >= 1.0f)
            finishAllBaseStates(state);
        break;
    case State::kEaseInReplaceAll:
        if (ratio >= 1.0f)
            finishAllBaseStates(state);
        break;
    default:
        break;
    }
    state->setCurrentBlendRatio(ratio);
}

void zeAnimationCombiner::overrideAndDropBase(State* state, bool finishBase)
{
    state->setCombineMode(State::kOverride);
    // Has to follow the mode change, because the new base indices are found by looking for
    // overrides.
    recomputeBoneListBases();
    // Marking is enough: updateAnimStates removes finished states after the ramps have been
    // advanced.
    if (finishBase && state->getBaseState() != nullptr)
        state->getBaseState()->setStatus(State::kFinished);
    state->setBaseState(nullptr);
}

void zeAnimationCombiner::finishAllBaseStates(State* state)
{
    auto lists = [this](int bone) { return getBoneInfoList(bone); };
    // Lying beneath this state on a single bone is enough to be finished, even for a state that
    // lies above it elsewhere.
    forEachStateBelow(lists, _boneInfoListList->getCount(), state,
                      [](State* below) { below->setStatus(State::kFinished); });
    overrideAndDropBase(state, false);
}

void zeAnimationCombiner::cleanStates()
{
    const long long now = getAnimationStateTime();
    // Limits the sweep to one per threshold interval, measured on the animation state clock and
    // not on the time passed to update.
    if (now - _lastCleanStatesTime < _cleanStatesTimeThreshold)
        return;
    _lastCleanStatesTime = now;
    for (int i = getStateCount() - 1; i >= 0; --i)
    {
        State* state = _animationStateList->get(i);
        // Age since the state was added, scaled by its time scale and cut to a whole number.
        const double elapsed = std::trunc(static_cast<double>(now - state->getTimeRequested()) * state->getTimeScale());
        // The state is left alone until its ramp is over by more than the margin. With a blend
        // duration of 500 and a margin of 1000, an age of 1500 is not enough and 1501 is.
        if (!(elapsed - static_cast<double>(state->getBlendDuration()) >
              static_cast<double>(_cleanStatesTransitionMargin)))
            continue;
        // Goes by age rather than by blend ratio, so the replacing modes get their effect even
        // when no update came while the ramp was due to end. Other modes are not touched.
        if (state->getTransitionMode() == State::kEaseInReplaceAll)
            finishAllBaseStates(state);
        else if (state->getTransitionMode() == State::kEaseInReplace && state->getBaseState() != nullptr)
            overrideAndDropBase(state, true);
        else if (state->getTransitionMode() == State::kEaseInReplace)
            finishAllBaseStates(state);
    }
}

// ---- blending ----------------------------------------------------------------------------------

Math::zeMatrix44f* zeAnimationCombiner::update(zeTraversal* traversal, zeActor*)
{
    return traversal != nullptr ? update(traversal->getTime()) : nullptr;
}

Math::zeMatrix44f* zeAnimationCombiner::update(long long t)
{
    // The pointer returned further down is the combiner's own array, so a later update overwrites
    // its contents.
    if (!configured())
        return nullptr;
    // A second call for the same time costs nothing unless something in between has cleared the
    // cache, as adding and removing do.
    if (_cacheValid && t == _cacheTime)
        return _animationCacheMatrixArray.data();
    // Comes before the states advance, so those it marks as finished are removed in this same
    // update.
    if (cleanStatesState)
        cleanStates();
    // With no states the last matrices are returned as they are, and the cache is not marked
    // valid.
    if (updateAnimStates(t) == 0)
        return _animationCacheMatrixArray.data();
    if (getStateCount() == 1)
        blendSingleState();
    else
        for (int bone = 0; bone < _boneInfoListList->getCount(); ++bone)
            blendBone(bone);
    _cacheTime = t;
    _cacheValid = true;
    setHierarchyUpdated(false);
    return _animationCacheMatrixArray.data();
}

void zeAnimationCombiner::getBoneValues(zeAnimationCombinerBoneInfo* info)
{
    zeTransformSource* source = info->_transformSource.get();
    // Entries with a constant pose have no source and keep the values they were configured with.
    if (source == nullptr)
        return;
    const long long time = info->_animationState->getLocalTime();
    // Starts from the current rotation, as the source writes into this variable.
    zeQuaternionf q = info->getRotation();
    const bool sampled = info->_useAnimationTranslation
                             ? source->getQuaternionAndTranslation(q, info->_constantTranslation, time,
                                                                   info->_lastKeyframe, nullptr)
                             : source->getQuaternion(q, time, info->_lastKeyframe, nullptr);
    // A source that gives nothing keeps the last (already mirrored) rotation.
    if (!sampled)
        return;
    info->setRotation(isReflectionType(info->_reflect) ? mirrored(q, info->_reflect) : q);
}

void zeAnimationCombiner::writeBone(int bone, const zeQuaternionf& q, const zeVec3f& t)
{
    zeMatrix44f& m = _animationCacheMatrixArray[bone];
    q.getRotationMatrix(m);
    // Elements 12 to 14 hold the translation; addPausedFromCacheMatrix reads it back from this
    // matrix and the rotation from the quaternion stored below.
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    _resultQuaternionArray[bone].set(q.x, q.y, q.z, q.w);
}

void zeAnimationCombiner::blendSingleState()
{
    const int bones = _boneInfoListList->getCount();
    State* state = nullptr;
    // The state is taken from the first bone that has an entry; a state that drives no bone leaves
    // the pose unchanged.
    for (int bone = 0; bone < bones && state == nullptr; ++bone)
        if (getBoneInfoList(bone)->getCount() > 0)
            state = getBoneInfoList(bone)->get(0)->getAnimationState();
    if (state == nullptr)
        return;
    // A paused state that has already been shown is skipped, since the matrices still hold its
    // pose.
    if (state->getNew() || state->isPlaying())
    {
        state->preVisit();
        for (int bone = 0; bone < bones; ++bone)
        {
            zeAnimationCombinerBoneInfoList* list = getBoneInfoList(bone);
            if (list->getCount() == 0)
                continue;
            // With one state there is no blending, so the bottom entry is written directly and its
            // blend ratio is not consulted.
            zeAnimationCombinerBoneInfo* info = list->get(0);
            getBoneValues(info);
            writeBone(bone, info->getRotation(), info->getTranslation());
        }
        state->postVisit();
    }
    state->setNew(false);
}

void zeAnimationCombiner::blendBone(int bone)
{
    zeAnimationCombinerBoneInfoList* list = getBoneInfoList(bone);
    const int count = list->getCount();
    if (count == 0)
        return;
    // The stored base can lie outside the list, for instance after setBoneListBase, which does not
    // check it against the list's length.
    const int base = std::clamp(getBoneListBase(bone), 0, count - 1);
    zeAnimationCombinerBoneInfo* info = list->get(base);
    State* state = info->getAnimationState();
    state->setNew(false);
    state->preVisit();
    // A base that is not playing contributes the values it was last given, which is what holds a
    // tween's starting pose still.
    if (state->isPlaying())
        getBoneValues(info);
    zeQuaternionf rotation = info->getRotation();
    zeVec3f translation = info->getTranslation();
    state->postVisit();
    for (int i = base + 1; i < count; ++i)
    {
        info = list->get(i);
        state = info->getAnimationState();
        state->preVisit();
        if (state->isPlaying() || (state->getNew() && state->isPaused()))
            getBoneValues(info);
        // A waiting state adds nothing yet and stays marked as new.
        if (!state->isAwaitingTransitionPoint())
        {
            const float w = state->getCurrentBlendRatio();
            zeQuaternionf blended;
            // Each entry is blended over the result so far, so the order by priority matters. For
            // a translation of 0 below and 8 here, a ratio of 0.25 gives 2, and the next entry
            // blends over that 2.
            blended.slerp(w, rotation, info->getRotation());
            rotation = blended;
            translation = translation * (1.0f - w) + info->getTranslation() * w;
            state->setNew(false);
        }
        state->postVisit();
    }
    writeBone(bone, rotation, translation);
}

// ---- arrays and fields -------------------------------------------------------------------------

void zeAnimationCombiner::setAnimationCacheMatrix(int bone, const zeMatrix44f* m)
{
    if (zeMatrix44f* slot = getAnimationCacheMatrix(bone); slot != nullptr && m != nullptr)
        *slot = *m;
}

zeQuaternionf zeAnimationCombiner::getResultQuaternion(int bone) const
{
    // Outside the array the identity rotation is returned.
    if (bone < 0 || bone >= _resultQuaternionArray.count())
        return {0.0f, 0.0f, 0.0f, 1.0f};
    return quaternionOf(_resultQuaternionArray[bone]);
}

void zeAnimationCombiner::setResultQuaternion(int bone, const zeQuaternionf* q)
{
    if (bone >= 0 && bone < _resultQuaternionArray.count() && q != nullptr)
        _resultQuaternionArray[bone].set(q->x, q->y, q->z, q->w);
}

int zeAnimationCombiner::getBoneListBase(int bone) const
{
    // The -1 for an unknown bone is raised to 0 by both determineBase and blendBone.
    return bone >= 0 && bone < _boneInfoListBase->getCount() ? _boneInfoListBase->get(bone) : -1;
}

void zeAnimationCombiner::setBoneListBase(int bone, int base)
{
    if (bone < 0 || bone >= _boneInfoListBase->getCount())
        return;
    _boneInfoListBase->get(bone) = base;
    _cacheValid = false;
}

long long zeAnimationCombiner::getAnimationStateTime() const
{
    // The value -1 selects the global timer; any other value is used as a fixed time.
    return _animationStateTime == -1 ? Core::zeTimer::getGlobalTimeAsLong() : _animationStateTime;
}

// ---- files -------------------------------------------------------------------------------------

void zeAnimationCombiner::postFileRead()
{
    zeAnimationSystem::postFileRead();
    makeConsistent();
    // Sampled entries that do not use the animation's translation get the hierarchy's rest
    // translation again, as takeBoneInfo gave them, so it follows the hierarchy as loaded.
    // Constant entries keep their stored translation.
    for (int bone = 0; bone < _boneInfoListList->getCount(); ++bone)
    {
        const zeVec3f* rest = _animHierarchy->getBoneTranslation(bone);
        zeAnimationCombinerBoneInfoList* list = getBoneInfoList(bone);
        for (int i = 0; i < list->getCount() && rest != nullptr; ++i)
            if (list->get(i)->getTransformSource() != nullptr && !list->get(i)->getUseAnimationTranslation())
                list->get(i)->setTranslation(*rest);
    }
}

void zeAnimationCombiner::makeConsistent()
{
    // Brings loaded data back to the rules the other methods rely on: the lists exist, there is
    // one bone list per bone, entries refer to listed states, and priorities rise.
    Core::zeMemoryPool* pool = getMemoryPool();
    if (!_boneInfoListList)
        _boneInfoListList.adopt(zeAnimationCombinerBoneInfoListList::_instantiateFromPool(pool));
    if (!_boneInfoListBase)
        _boneInfoListBase.adopt(Core::zeIntList::_instantiateFromPool(pool));
    if (!_animationStateList)
        _animationStateList.adopt(zeAnimationStateList::_instantiateFromPool(pool));
    // Drops empty slots and repeated states. The search returns the first position, so in A, B, A
    // the entry at index 2 is found at 0 and removed.
    for (int i = _animationStateList->getCount() - 1; i >= 0; --i)
        if (_animationStateList->get(i) == nullptr || _animationStateList->find(_animationStateList->get(i)) != i)
            _animationStateList->remove(i);

    const int bones = _animHierarchy ? std::max(0, _animHierarchy->getBoneCount()) : 0;
    _boneInfoListList->setCount(bones);
    _boneInfoListBase->setCount(bones);
    for (int bone = 0; bone < bones; ++bone)
    {
        // Slots may be empty after a file read or after the list has grown, and other methods use
        // the bone lists without a null test.
        if (_boneInfoListList->get(bone) == nullptr)
        {
            zeSmartPointer<zeAnimationCombinerBoneInfoList> list;
            list.adopt(zeAnimationCombinerBoneInfoList::_instantiateFromPool(pool));
            _boneInfoListList->set(bone, list.get());
        }
        zeAnimationCombinerBoneInfoList* list = _boneInfoListList->get(bone);
        for (int i = list->getCount() - 1; i >= 0; --i)
        {
            zeAnimationCombinerBoneInfo* info = list->get(i);
            // An entry whose state is not in the state list would never be advanced or removed
            // along with it.
            if (info == nullptr || info->getAnimationState() == nullptr ||
                _animationStateList->find(info->getAnimationState()) < 0)
                list->remove(i);
            else if (!isReflectionType(info->getReflect()))
                info->setReflect(-1);
        }
        // addBoneInfo and determineBase both depend on rising priorities. The sort is stable
        // because the order among equal priorities decides which one is blended on top.
        std::stable_sort(list->getArray(), list->getArray() + list->getCount(), [](const auto& a, const auto& b) {
            return static_cast<zeAnimationCombinerBoneInfo*>(a.get())->getPriority() <
                   static_cast<zeAnimationCombinerBoneInfo*>(b.get())->getPriority();
        });
        int& base = _boneInfoListBase->get(bone);
        base = list->getCount() == 0 ? 0 : std::clamp(base, 0, list->getCount() - 1);
    }
    // An array of the right size keeps its stored contents; one of any other size is resized and
    // reset as a whole.
    auto sized = [pool](auto& array, int count) {
        if (array.count() == count)
            return;
        array.resize(count, pool);
        std::fill(array.begin(), array.end(), std::remove_reference_t<decltype(array[0])>());
    };
    sized(_resultQuaternionArray, bones);
    // Tested separately because `sized` changes the count, and resized cache matrices need the
    // same starting values that configure gives them.
    if (_animationCacheMatrixArray.count() != bones)
    {
        sized(_animationCacheMatrixArray, bones);
        for (zeMatrix44f& m : _animationCacheMatrixArray)
        {
            std::fill(std::begin(m.m), std::end(m.m), 0.0f);
            m.m[15] = 1.0f;
        }
    }
    sized(_boneMatrixArray, bones);
    sized(_blendMatrixArray, _animHierarchy ? std::max(0, _animHierarchy->getJointCount()) : 0);
    // Whatever was stored, the next update has to compute the pose anew.
    _cacheValid = false;
}

} // namespace Qel::Sg
