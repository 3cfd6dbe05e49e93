/*
 * Keeps the clock of a playing animation. Global time is cut into 2^18 ns steps, multiplied by the
 * play speed, turned back into ns and shifted by a bias; the speed and time setters work by
 * choosing that bias. updateLocalTime has to run first, because the keyframe and cycle methods
 * fold the stored local time into the animation's cycle. The last scaled product sits in one cache
 * that every state shares.
 */
#include <zesg/sg/animation/zeAnimationState.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/animation/zeAnimation.h>
#include <zesg/sg/nodes/zeCycleTime.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeAnimationState, zeAnimation)
ZE_DEFINE_FIELDS(zeAnimationState)
ZE_DEFINE_OBJECT(zeAnimationStateList, zeAnimationState)
ZE_DEFINE_OBJECT(zeAnimationStatePool, zeAnimationState)

namespace {

// Products beyond this many steps would overflow once multiplied by 2^18.
constexpr double kLargestSteps = 0x1p44;

long long saturatedAdd(long long a, long long b)
{
    long long sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // Only operands of the same sign can overflow, so the sign of b tells which end was passed.
    return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

/// trunc(S(t) × s); a product that is not finite counts as 0, one too large is kept in range.
double scaledSteps(long long t, float s)
{
    // The 32-bit cast wraps the step count every 2^50 ns, about 13 days. With t = 786432 (3 steps)
    // and s = 0.5, the product 1.5 is cut to 1 step.
    const double steps = std::trunc(static_cast<double>(static_cast<std::uint32_t>(t >> 18)) * s);
    if (!std::isfinite(steps))
        return 0.0;
    // 2^44 steps times 2^18 is 2^62, which still fits a signed 64-bit value.
    return steps > kLargestSteps ? kLargestSteps : steps < -kLargestSteps ? -kLargestSteps : steps;
}

/// The last product of updateLocalTime: states of one combiner mostly share time and scale.
struct LocalTimeCache
{
    long long t = 0;
    float scale = 0.0f;
    long long product = 0;
};
LocalTimeCache localTimeCache;

} // namespace

// The clock, blend and cycle fields keep their old values here.
void zeAnimationState::configure(zeAnimation* animation, CombineMode combine, TransitionMode transition,
                                 Status status)
{
    _animation = animation;
    _combineMode = combine;
    _transitionMode = transition;
    _status = status;
    _new = true;
}

void zeAnimationState::clear()
{
    resetFields(false);
}

long long zeAnimationState::scaledTime(long long t, float s)
{
    return static_cast<long long>(scaledSteps(t, s)) * (1LL << 18);
}

long long zeAnimationState::scaleLongTime(long long t, float s)
{
    // The conversion goes through a signed 64-bit integer because casting a negative double
    // straight to unsigned is undefined.
    const auto low = static_cast<std::uint32_t>(static_cast<long long>(scaledSteps(t, s)));
    return static_cast<long long>(static_cast<std::uint64_t>(low) << 18);
}

void zeAnimationState::updateLocalTime(long long t)
{
    // The zeroed start entry is already right, as time 0 at scale 0 gives 0. A NaN scale never
    // equals itself and is computed anew.
    if (localTimeCache.t != t || localTimeCache.scale != _timeScale)
        localTimeCache = {t, _timeScale, scaledTime(t, _timeScale)};
    _localTime = saturatedAdd(localTimeCache.product, _timeBias);
}

void zeAnimationState::setAnimationTime(long long animationTime, long long t)
{
    _timeBias = saturatedAdd(animationTime, -scaledTime(t, _timeScale));
}

void zeAnimationState::setPlaySpeed(float speed, long long t)
{
    // The bias takes up the difference while the old scale is still set. At 100 steps, going from
    // speed 1 to 2 lowers the bias by 100 steps.
    _timeBias = saturatedAdd(_timeBias, scaledTime(t, _timeScale) - scaledTime(t, speed));
    _timeScale = speed;
}

long long zeAnimationState::getLocalKeyframeTime(unsigned long long& cycle, unsigned long long& duration) const
{
    duration = static_cast<unsigned long long>(getAnimationDuration());
    if (duration == 0)
        return 0;
    const long long offset = _animation->getKeyFrameTimeOffset();
    const long long start = _animation->getStartTime();
    unsigned long long remainder = 0;
    // Unsigned subtraction wraps where a saturated local time could overflow a signed one.
    cycle = getCycleTime(static_cast<unsigned long long>(_localTime) - static_cast<unsigned long long>(offset) -
                             static_cast<unsigned long long>(start),
                         duration, &remainder);
    return static_cast<long long>(remainder + static_cast<unsigned long long>(start));
}

void zeAnimationState::cacheCycleTime()
{
    // Seeded with the old number, since a zero duration leaves cycle unwritten.
    unsigned long long cycle = _cachedCycleNumber;
    unsigned long long duration = 0;
    _cachedCycleTime = getLocalKeyframeTime(cycle, duration);
    _cachedCycleNumber = cycle;
}

long long zeAnimationState::getAnimationDuration() const
{
    // A negative duration (from a damaged file) plays as no cycle at all.
    return _animation && _animation->getDuration() > 0 ? _animation->getDuration() : 0;
}

} // namespace Qel::Sg
