#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/core/zeTObjectList.h>
#include <zesg/platform/core/zeTObjectPool.h>
#include <zesg/sg/animation/zeAnimation.h>

#include <cstdint>

namespace Qel::Sg {

/// One animation playing in a combiner: its own clock, how it combines with the states below it,
/// how it eases in or out, its status and its current weight.
///
/// Clock: the local (animation) time at global time t is trunc(S(t) × `_timeScale`) × 2^18 +
/// `_timeBias`, with S(t) = t >> 18 read as an unsigned 32-bit count of 2^18 ns steps. Time
/// arithmetic saturates at the ends of the 64-bit range, and a scale that is not finite
/// counts as 0, so a state read from a file cannot overflow.
///
/// The combiner drives every other change of a state (see zeAnimationCombiner); the virtual
/// hooks here do nothing and exist for states that decode their animation themselves.
class zeAnimationState : public Core::zeObject
{
    ZE_OBJECT(zeAnimationState, Core::zeObject)

public:
    ZE_ENUM(CombineMode, kOverride = 0, kBlend = 1, kTween = 2)
    ZE_ENUM(TransitionMode, kEaseIn = 0, kEaseInReplace = 1, kEaseOut = 2, kManual = 3, kNone = 4,
            kEaseInReplaceAll = 5)
    ZE_ENUM(Status, kPlaying = 0, kPaused = 1, kAwaitingTransitionPoint = 2, kFinished = 3)

    /// Called when the combiner adds the state.
    virtual void activate() {}
    /// Called when the combiner removes the state.
    virtual void deactivate() {}
    /// Called before the combiner samples the state's bones.
    virtual void preVisit() {}
    /// Called after the combiner sampled the state's bones.
    virtual void postVisit() {}

    /// Sets the animation (counted), the modes and the status, and marks the state new.
    void configure(zeAnimation* animation, CombineMode combine, TransitionMode transition, Status status);
    bool configured() const { return _animation != nullptr; }
    /// Puts every field back to its start value and drops the three references (a state going
    /// back to its pool).
    void clear();

    /// `_localTime` = the local time at global time `t`.
    void updateLocalTime(long long t);
    /// Shifts the clock so that the local time at global time `t` is `animationTime`.
    void setAnimationTime(long long animationTime, long long t);
    /// Changes the play speed without a jump of the local time at global time `t`.
    void setPlaySpeed(float speed, long long t);
    /// The position of the local time within the animation's cycle (plus its start time), and in
    /// `cycle` the number of whole cycles; 0 with `cycle` untouched when the duration is 0.
    long long getLocalKeyframeTime(unsigned long long& cycle, unsigned long long& duration) const;
    /// Stores getLocalKeyframeTime's result and cycle in the cached cycle fields.
    void cacheCycleTime();
    /// The animation's cycle length; 0 without an animation.
    long long getAnimationDuration() const;
    /// trunc(S(t) × s) × 2^18, the scaled global time of the clock.
    static long long scaledTime(long long t, float s);
    /// The low 32 bits of trunc(S(t) × s), times 2^18.
    static long long scaleLongTime(long long t, float s);

    bool isPlaying() const { return _status == kPlaying; }
    bool isPaused() const { return _status == kPaused; }
    bool isAwaitingTransitionPoint() const { return _status == kAwaitingTransitionPoint; }
    bool isFinished() const { return _status == kFinished; }

    zeAnimation* getAnimation() const { return _animation.get(); }
    void setAnimation(zeAnimation* animation) { _animation = animation; }
    CombineMode getCombineMode() const { return _combineMode; }
    void setCombineMode(CombineMode mode) { _combineMode = mode; }
    TransitionMode getTransitionMode() const { return _transitionMode; }
    void setTransitionMode(TransitionMode mode) { _transitionMode = mode; }
    Status getStatus() const { return _status; }
    void setStatus(Status status) { _status = status; }
    zeAnimationState* getBaseState() const { return _baseState.get(); }
    void setBaseState(zeAnimationState* state) { _baseState = state; }
    bool getNew() const { return _new; }
    void setNew(bool isNew) { _new = isNew; }
    float getCurrentBlendRatio() const { return _currentBlendRatio; }
    void setCurrentBlendRatio(float ratio) { _currentBlendRatio = ratio; }
    long long getLocalTime() const { return _localTime; }
    void setLocalTime(long long time) { _localTime = time; }
    long long getBaseTransitionTime() const { return _baseTransitionTime; }
    void setBaseTransitionTime(long long time) { _baseTransitionTime = time; }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    long long getTimeBias() const { return _timeBias; }
    void setTimeBias(long long bias) { _timeBias = bias; }
    long long getBlendStartTime() const { return _blendStartTime; }
    void setBlendStartTime(long long time) { _blendStartTime = time; }
    float getBlendStartRatio() const { return _blendStartRatio; }
    void setBlendStartRatio(float ratio) { _blendStartRatio = ratio; }
    float getBlendRatioRange() const { return _blendRatioRange; }
    void setBlendRatioRange(float range) { _blendRatioRange = range; }
    long long getBlendDuration() const { return _blendDuration; }
    void setBlendDuration(long long duration) { _blendDuration = duration; }
    long long getAnimationStartTime() const { return _animationStartTime; }
    void setAnimationStartTime(long long time) { _animationStartTime = time; }
    long long getCachedCycleTime() const { return _cachedCycleTime; }
    unsigned long long getCachedCycleNumber() const { return _cachedCycleNumber; }
    zeAnimationState* getCycleMatchTargetState() const { return _cycleMatchTargetState.get(); }
    void setCycleMatchTargetState(zeAnimationState* state) { _cycleMatchTargetState = state; }
    bool getIsCycleMatchTarget() const { return _isCycleMatchTarget; }
    void setIsCycleMatchTarget(bool target) { _isCycleMatchTarget = target; }
    bool getCycleMatchDisable() const { return _cycleMatchDisable; }
    void setCycleMatchDisable(bool disable) { _cycleMatchDisable = disable; }
    bool getManualCycleMatch() const { return _manualCycleMatch; }
    void setManualCycleMatch(bool manual) { _manualCycleMatch = manual; }
    long long getCycleMatchBaseDuration() const { return _cycleMatchBaseDuration; }
    void setCycleMatchBaseDuration(long long duration) { _cycleMatchBaseDuration = duration; }
    long long getCycleMatchDurationRange() const { return _cycleMatchDurationRange; }
    void setCycleMatchDurationRange(long long range) { _cycleMatchDurationRange = range; }
    long long getCycleMatchTargetDuration() const { return _cycleMatchTargetDuration; }
    void setCycleMatchTargetDuration(long long duration) { _cycleMatchTargetDuration = duration; }
    long long getTimeRequested() const { return _timeRequested; }
    void setTimeRequested(long long time) { _timeRequested = time; }

#define zeAnimationState_FIELDS(FIELD)                                                                  \
    FIELD(zeSmartPointer<zeAnimation>, animation, .linkCode(2))                                         \
    FIELD(CombineMode, combineMode, .def(kOverride))                                                    \
    FIELD(TransitionMode, transitionMode, .def(kEaseIn))                                                \
    FIELD(Status, status, .def(kPlaying))                                                               \
    FIELD(zeSmartPointer<zeAnimationState>, baseState, .linkCode(2))                                    \
    FIELD(bool, new, .def(true))                                                                        \
    FIELD(float, currentBlendRatio)                                                                     \
    FIELD(std::int64_t, localTime)                                                                      \
    FIELD(std::int64_t, baseTransitionTime)                                                             \
    FIELD(float, timeScale, .def(1.0f))                                                                 \
    FIELD(std::int64_t, timeBias)                                                                       \
    FIELD(std::int64_t, blendStartTime)                                                                 \
    FIELD(float, blendStartRatio)                                                                       \
    FIELD(float, blendRatioRange)                                                                       \
    FIELD(std::int64_t, blendDuration)                                                                  \
    FIELD(std::int64_t, animationStartTime)                                                             \
    FIELD(std::int64_t, cachedCycleTime, .notPersistent())                                              \
    FIELD(std::uint64_t, cachedCycleNumber, .notPersistent())                                           \
    FIELD(zeSmartPointer<zeAnimationState>, cycleMatchTargetState, .linkCode(2))                        \
    FIELD(bool, isCycleMatchTarget)                                                                     \
    FIELD(bool, cycleMatchDisable)                                                                      \
    FIELD(bool, manualCycleMatch)                                                                       \
    FIELD(std::int64_t, cycleMatchBaseDuration)                                                         \
    FIELD(std::int64_t, cycleMatchDurationRange)                                                        \
    FIELD(std::int64_t, cycleMatchTargetDuration)                                                       \
    FIELD(std::int64_t, timeRequested, .notPersistent())
    ZE_FIELDS(zeAnimationState)
};

class zeAnimationStateList : public Core::zeTObjectList<zeAnimationState, Core::zeObjectList>
{
    ZE_OBJECT(zeAnimationStateList, Core::zeObjectList)
};

/// The class-wide store of states that combiners take and give back one by one.
class zeAnimationStatePool : public Core::zeTObjectPool<zeAnimationState>
{
    ZE_OBJECT(zeAnimationStatePool, Core::zeObjectPool)
};

} // namespace Qel::Sg
