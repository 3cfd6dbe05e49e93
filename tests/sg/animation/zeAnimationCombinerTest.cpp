/*
 * Drives an animation combiner through short scenes and reads back poses, ratios, modes and state
 * counts. Tests build animations with pose, whose x translation marks which animation is showing,
 * or with sampled, which reads a probe that reports time and counts calls. They add these to a
 * combiner and call update, which advances clocks and ramps, turns finished ramps into overrides,
 * drops finished states and blends the bones. Unless a transition point has to be awaited, a ramp
 * starts at the first update after the add and not at the add itself, so that update sets the zero
 * of the times checked later.
 */
#include <zesg/sg/animation/zeAnimationCombiner.h>

#include <zesg/platform/core/zeMetaObject.h>
#include "tests/sg/support/zeTestHierarchy.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeQuaternionf;
using Math::zeVec3f;
using State = zeAnimationState;

namespace zeAnimationCombinerTest {

// Times are in nanoseconds throughout; kMs is a millisecond in the same unit.
constexpr long long kSecond = 1'000'000'000;
constexpr long long kMs = 1'000'000;
// Clocks advance in steps of 2^18 ns: local times are good to a step.
constexpr double kStep = 0.00027;

/// Gives identity rotation and the sampled time in seconds as the x translation, or a fixed
/// rotation; counts its samples.
class zeProbeSource : public zeTransformSource
{
    ZE_OBJECT(zeProbeSource, zeTransformSource)

public:
    // Neither counts a sample nor heeds refuse, unlike the two methods below.
    bool getMatrix(Math::zeMatrix44f& m, long long time) override
    {
        m = Math::zeMatrix44f::kIdentity;
        m.m[12] = static_cast<float>(static_cast<double>(time) / kSecond);
        return true;
    }
    // Writes the rotation even when it refuses, so the caller has to go by the return value.
    bool getQuaternion(zeQuaternionf& q, long long, int&, zeTransformSourceParameters*) override
    {
        ++samples;
        q = rotation;
        return !refuse;
    }
    // A refused call is counted too, but leaves q and t untouched.
    bool getQuaternionAndTranslation(zeQuaternionf& q, zeVec3f& t, long long time, int&,
                                     zeTransformSourceParameters*) override
    {
        ++samples;
        if (refuse)
            return false;
        q = rotation;
        t = zeVec3f(static_cast<float>(static_cast<double>(time) / kSecond), 0.0f, 0.0f);
        return true;
    }

    zeQuaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    // Set by a test to make the samples that follow fail.
    bool refuse = false;
    int samples = 0;
};

ZE_DEFINE_OBJECT(zeProbeSource)

const std::vector<const char*> kBones = {"root", "l_arm", "r_arm"};

/// An animation of `duration` whose tracks hold the constant pose (x, 0, 0) and `q`.
zeSmartPointer<zeAnimation> pose(float x, long long duration = 3 * kSecond, zeQuaternionf q = {0, 0, 0, 1},
                                 const std::vector<const char*>& tracks = kBones)
{
    zeSmartPointer<zeAnimation> animation = zeAnimation::_instantiateRef();
    animation->setDuration(duration);
    for (const char* name : tracks)
    {
        zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
        track->setName(name);
        // The track takes the components in the order x, y, z, w.
        const float rotation[4] = {q.x, q.y, q.z, q.w};
        track->setConstantQuaternion(rotation);
        track->setConstantTranslation(zeVec3f(x, 0.0f, 0.0f));
        animation->addTrack(track.get(), true);
    }
    return animation;
}

/// An animation of `duration` whose every track is sampled from `source`.
zeSmartPointer<zeAnimation> sampled(zeTransformSource* source, long long duration = kSecond)
{
    zeSmartPointer<zeAnimation> animation = zeAnimation::_instantiateRef();
    animation->setDuration(duration);
    for (const char* name : kBones)
    {
        zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
        track->setName(name);
        // The tracks share one source, so an update that samples them raises its counter by three,
        // once per bone.
        track->setSource(source);
        animation->addTrack(track.get(), true);
    }
    return animation;
}

// Holds a configured combiner over three bones: index 0 is the root, 1 and 2 are its arms.
// googletest builds a new fixture for each test, so the states in this combiner do not carry over
// from one test to the next.
class zeAnimationCombinerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skeleton = makeHierarchy({{"root", -1}, {"l_arm", 0}, {"r_arm", 0}});
        combiner = zeAnimationCombiner::_instantiateRef();
        // A fatal failure in SetUp keeps the test body from running on an unconfigured combiner.
        ASSERT_TRUE(combiner->configure(skeleton.get()));
        combiner->setAnimationStateTime(0);
    }

    /// The x translation of `bone` after an update at `t`.
    float xAt(long long t, int bone = 0)
    {
        // Reading x moves the combiner: ramps advance, modes may change and finished states go, so
        // the order of xAt calls is part of a test. Element 12 of the matrix holds the x
        // translation.
        combiner->update(t);
        return combiner->getAnimationCacheMatrix(bone)->m[12];
    }
    // Looks the state up by its animation. The state belongs to the combiner, and after a removal
    // the pointer refers to one that is back in the pool.
    State* stateOf(const zeSmartPointer<zeAnimation>& animation) { return combiner->getAnimationState(animation.get()); }

    zeSmartPointer<zeTestHierarchy> skeleton;
    zeSmartPointer<zeAnimationCombiner> combiner;
};

TEST_F(zeAnimationCombinerTest, EaseInRampsOverAThirdOfTheDurationThenOverrides)
{
    const long long t0 = kSecond;
    zeSmartPointer<zeAnimation> idle = pose(0.0f);
    // A duration of 3 s gives a ramp of 1 s. With idle at x = 0 and wave at x = 1 the blended x
    // equals the ratio, so one column of the table serves for both checks.
    zeSmartPointer<zeAnimation> wave = pose(1.0f, 3 * kSecond);
    // The first state overrides whatever was asked.
    ASSERT_TRUE(combiner->add(idle.get(), State::kBlend, State::kEaseIn, State::kPlaying));
    EXPECT_EQ(stateOf(idle)->getCombineMode(), State::kOverride);
    EXPECT_FLOAT_EQ(xAt(t0), 0.0f);

    ASSERT_TRUE(combiner->add(wave.get(), State::kBlend, State::kEaseIn, State::kPlaying));
    State* waving = stateOf(wave);
    struct Step
    {
        long long t;
        float ratio;
        State::CombineMode mode;
        // Index in the bone's list of the entry the blend starts from: 0 is idle, 1 is wave.
        int base;
    };
    const Step steps[] = {
        {t0, 0.0f, State::kBlend, 0},                       // the ramp starts at the first update
        {t0 + 500 * kMs, 0.5f, State::kBlend, 0},
        {t0 + 999 * kMs, 0.999f, State::kBlend, 0},
        {t0 + kSecond, 1.0f, State::kOverride, 1},          // the end of the ramp: it overrides
        {t0 + 2 * kSecond, 1.0f, State::kOverride, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.t);
        EXPECT_NEAR(xAt(step.t), step.ratio, 1e-6);
        EXPECT_FLOAT_EQ(waving->getCurrentBlendRatio(), step.ratio);
        EXPECT_EQ(waving->getCombineMode(), step.mode);
        EXPECT_EQ(combiner->getBoneListBase(0), step.base);
    }
    EXPECT_NEAR(static_cast<double>(waving->getLocalTime()) / kSecond, 2.0, kStep); // started at animation time 0
    // Plain kEaseIn keeps the state it covers: idle stays in the list although wave overrides it.
    EXPECT_EQ(combiner->getStateCount(), 2);

    // An animation without length has no ramp: it overrides at its first update.
    zeSmartPointer<zeAnimation> still = pose(5.0f, 0);
    ASSERT_TRUE(combiner->add(still.get(), State::kBlend, State::kEaseIn, State::kPlaying));
    EXPECT_FLOAT_EQ(xAt(t0 + 3 * kSecond), 5.0f);
    EXPECT_EQ(stateOf(still)->getCombineMode(), State::kOverride);
}

TEST_F(zeAnimationCombinerTest, TransitionModesAndTheirEnds)
{
    struct Case
    {
        State::TransitionMode mode;
        // The x at the first update, half a second later and one second later; the last value must
        // still hold a second after that.
        float xStart, xHalf, xEnd;
        int statesAtEnd;
    };
    // B (x = 1) over A (x = 0); B's ramp lasts 1 s.
    const Case cases[] = {
        {State::kEaseIn, 0.0f, 0.5f, 1.0f, 2},
        {State::kEaseInReplace, 0.0f, 0.5f, 1.0f, 1},      // no base: every state below finishes
        {State::kEaseInReplaceAll, 0.0f, 0.5f, 1.0f, 1},
        {State::kEaseOut, 1.0f, 0.5f, 0.0f, 1},            // at 0 it finishes and goes at once
        {State::kManual, 0.0f, 0.0f, 0.0f, 2},             // the application sets the ratio
        {State::kNone, 0.0f, 0.0f, 0.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Returns false in the first round, when there is nothing to remove, so the result is not
        // checked.
        combiner->removeAll();
        zeSmartPointer<zeAnimation> a = pose(0.0f);
        zeSmartPointer<zeAnimation> b = pose(1.0f);
        ASSERT_TRUE(combiner->add(a.get(), State::kOverride, State::kNone, State::kPlaying));
        ASSERT_TRUE(combiner->add(b.get(), State::kBlend, c.mode, State::kPlaying));
        // The time goes back to 10 s in each round; since the states are new, their ramps start
        // there again.
        const long long t0 = 10 * kSecond;
        EXPECT_NEAR(xAt(t0), c.xStart, 1e-6);
        EXPECT_NEAR(xAt(t0 + 500 * kMs), c.xHalf, 1e-6);
        EXPECT_NEAR(xAt(t0 + kSecond), c.xEnd, 1e-6);
        EXPECT_EQ(combiner->getStateCount(), c.statesAtEnd);
        EXPECT_NEAR(xAt(t0 + 2 * kSecond), c.xEnd, 1e-6);
    }
}

TEST_F(zeAnimationCombinerTest, ManualStatesStartAtTheirAnimationTimeWithTheirRatio)
{
    zeProbeSource* probe = zeProbeSource::_instantiate();
    zeSmartPointer<zeTransformSource> keep;
    // keep takes over the probe returned by _instantiate and holds it until the test ends.
    keep.adopt(probe);
    zeSmartPointer<zeAnimation> a = pose(0.0f);
    zeSmartPointer<zeAnimation> b = sampled(probe, 10 * kSecond);
    combiner->add(a.get(), State::kOverride, State::kNone, State::kPlaying);
    // The last two arguments are the priority 0 and the animation time of 3 s at which b begins
    // with its first update.
    ASSERT_TRUE(combiner->addManual(b.get(), State::kPlaying, 0, 3 * kSecond));
    State* manual = stateOf(b);
    EXPECT_EQ(manual->getCombineMode(), State::kBlend);
    EXPECT_EQ(manual->getTransitionMode(), State::kManual);
    // This update fixes the start: b is at 3 s when the clock shows 5 s, though with ratio 0 its
    // pose adds nothing yet.
    EXPECT_FLOAT_EQ(xAt(5 * kSecond), 0.0f); // ratio 0
    manual->setCurrentBlendRatio(0.5f);
    // B is at animation time 3 s + 1 s: x = 0.5 * 4.
    EXPECT_NEAR(xAt(6 * kSecond), 2.0f, kStep);
}

TEST_F(zeAnimationCombinerTest, TransitionsWaitForTheNextPointOfTheBase)
{
    struct Case
    {
        const char* what;
        long long baseAt;          // the base's animation time when the transition is asked for
        long long transitionTime;  // base time at which it starts
    };
    const Case cases[] = {
        {"before the first point", 100 * kMs, 200 * kMs},
        {"between the points", 500 * kMs, 800 * kMs},          // a point ahead beats an earlier one
        {"after the last point: the first one of the next cycle", 900 * kMs, 1200 * kMs},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        combiner->removeAll();
        zeSmartPointer<zeAnimation> walk = pose(0.0f, kSecond);
        zeSmartPointer<zeAnimation> run = pose(1.0f, kSecond);
        zeSmartPointer<zeAnimationTransitionDefinition> definition = zeAnimationTransitionDefinition::_instantiateRef();
        // No general parameters are given here; the points added below carry the ramp values.
        definition->configure(walk.get(), nullptr);
        for (long long at : {200 * kMs, 800 * kMs})
        {
            zeSmartPointer<zeAnimationTransitionPoint> point = zeAnimationTransitionPoint::_instantiateRef();
            // The ratio goes from 0 to 1 over 400 ms, and run enters at 300 ms of its own time.
            point->configure(at, 0.0f, 1.0f, 400 * kMs, 300 * kMs);
            definition->addTransitionPoint(point.get());
        }
        // The definition names walk as its source but is stored in run, the animation being moved
        // to.
        run->addTransitionDefinition(definition.get());
        ASSERT_TRUE(run->hasTransitionDefinitionFrom(walk.get()));

        const long long t0 = 20 * kSecond;
        combiner->add(walk.get(), State::kOverride, State::kNone, State::kPlaying);
        // Puts walk at baseAt when the clock shows t0, so the wait until the transition follows
        // from the table.
        stateOf(walk)->setAnimationTime(c.baseAt, t0);
        combiner->add(run.get(), State::kBlend, State::kEaseIn, State::kPlaying);
        State* running = stateOf(run);
        EXPECT_FLOAT_EQ(xAt(t0), 0.0f);
        EXPECT_EQ(running->getStatus(), State::kAwaitingTransitionPoint);
        EXPECT_EQ(running->getBaseState(), stateOf(walk));
        EXPECT_EQ(running->getBaseTransitionTime(), c.transitionTime);

        // The base plays at normal speed, so the wait equals the distance in its own time. In the
        // third case that is 1200 - 900 = 300 ms, because the point at 200 ms comes round again in
        // the next cycle of 1 s.
        const long long start = t0 + (c.transitionTime - c.baseAt);
        // The margins of 2 ms before and 1 ms after are larger than a clock step of about 0.26 ms,
        // so rounding cannot move a check across the start.
        EXPECT_FLOAT_EQ(xAt(start - 2 * kMs), 0.0f);
        EXPECT_EQ(running->getStatus(), State::kAwaitingTransitionPoint);
        EXPECT_FLOAT_EQ(xAt(start + 1 * kMs), 0.0f); // starts with ratio 0 at its target time
        EXPECT_EQ(running->getStatus(), State::kPlaying);
        EXPECT_NEAR(static_cast<double>(running->getLocalTime()) / kSecond, 0.3, kStep);
        // The ramp counts from the update that noticed the point, 1 ms late, so its middle is at 1
        // + 200 ms and its end at 1 + 400 ms.
        EXPECT_NEAR(xAt(start + 201 * kMs), 0.5f, 1e-6);
        EXPECT_NEAR(xAt(start + 401 * kMs), 1.0f, 1e-6);
        EXPECT_EQ(running->getCombineMode(), State::kOverride);
        // The link to the base is dropped once the ramp is over.
        EXPECT_EQ(running->getBaseState(), nullptr);
    }
}

TEST_F(zeAnimationCombinerTest, DefinitionsWithoutPointsRampAtOnceAndTweensPauseTheirBase)
{
    zeSmartPointer<zeAnimation> walk = pose(0.0f, kSecond);
    zeSmartPointer<zeAnimation> jump = pose(1.0f, kSecond);
    zeSmartPointer<zeAnimationTransitionParams> params = zeAnimationTransitionParams::_instantiateRef();
    // The ratio goes from 0.5 to 1 over 200 ms, and jump enters at 100 ms of its own time. As the
    // definition has no points, these values apply at once.
    params->configure(0.5f, 1.0f, 200 * kMs, 100 * kMs);
    zeSmartPointer<zeAnimationTransitionDefinition> definition = zeAnimationTransitionDefinition::_instantiateRef();
    definition->configure(walk.get(), params.get());
    jump->addTransitionDefinition(definition.get());

    const long long t0 = 5 * kSecond;
    combiner->add(walk.get(), State::kOverride, State::kNone, State::kPlaying);
    combiner->update(t0);
    // Taken before jump is added, to measure how far walk still moves.
    const long long walkTime = stateOf(walk)->getLocalTime();
    combiner->add(jump.get(), State::kTween, State::kEaseIn, State::kPlaying);
    EXPECT_FLOAT_EQ(xAt(t0 + 10 * kMs), 0.5f); // the ramp's start ratio
    EXPECT_EQ(stateOf(walk)->getStatus(), State::kPaused);
    EXPECT_NEAR(static_cast<double>(stateOf(jump)->getLocalTime()) / kSecond, 0.1, kStep);
    // 100 ms after the first update the ramp of 200 ms is half done: 0.5 + 0.5 · 0.5 = 0.75.
    EXPECT_NEAR(xAt(t0 + 110 * kMs), 0.75f, 1e-6);
    // The update at t0 + 10 ms pauses walk but still advances its clock to that time; the 100 ms
    // after it add nothing.
    EXPECT_NEAR(static_cast<double>(stateOf(walk)->getLocalTime() - walkTime) / kSecond, 0.01, kStep);
}

TEST_F(zeAnimationCombinerTest, GivenRampsHoldTheirEndRatioOnlyWithinTheirWindow)
{
    zeSmartPointer<zeAnimation> a = pose(0.0f);
    zeSmartPointer<zeAnimation> b = pose(1.0f);
    combiner->add(a.get(), State::kOverride, State::kNone, State::kPlaying);
    // The ramp runs from 0 to 0.5 over 1 s as given here, in place of values derived from the
    // animation.
    ASSERT_TRUE(combiner->addDynamic(b.get(), State::kBlend, State::kEaseIn, State::kPlaying, 0, 0.0f, 0.5f,
                                     kSecond, 0));
    const long long t0 = 3 * kSecond;
    EXPECT_FLOAT_EQ(xAt(t0), 0.0f);
    EXPECT_FLOAT_EQ(xAt(t0 + 500 * kMs), 0.25f);
    // The window includes its last instant, where the end ratio of 0.5 still holds; 1 ms later the
    // state jumps to 1 and overrides.
    EXPECT_FLOAT_EQ(xAt(t0 + kSecond), 0.5f);
    EXPECT_FLOAT_EQ(xAt(t0 + kSecond + kMs), 1.0f);
    EXPECT_EQ(stateOf(b)->getCombineMode(), State::kOverride);
}

TEST(zeAnimationStateTest, ClockScaleBiasAndCycles)
{
    // One clock step is 2^18 = 262144 ns.
    constexpr long long step = 1LL << 18;
    zeSmartPointer<zeAnimation> animation = pose(0.0f, kSecond);
    // None of the expected times below contains these 100 ms.
    animation->setStartTime(100 * kMs);
    // The state is driven without a combiner, so the test itself has to call updateLocalTime.
    zeSmartPointer<State> state = State::_instantiateRef();
    state->configure(animation.get(), State::kBlend, State::kEaseIn, State::kPlaying);
    struct Case
    {
        float scale;
        long long bias, t, local;
    };
    // The local time is the number of whole steps in t times the scale, truncated, turned back
    // into nanoseconds, plus the bias. For 11 steps at scale 0.5 that is 5.5, cut to 5 steps. The
    // bias of 7 ns is added last and is not rounded to a step.
    const Case cases[] = {
        {1.0f, 0, 10 * step + 5, 10 * step},     // whole steps only
        {2.0f, 0, 10 * step, 20 * step},
        {0.5f, 0, 11 * step, 5 * step},          // the scaled steps are truncated
        {1.0f, 7, 3 * step, 3 * step + 7},
        {-1.0f, 0, 4 * step, -4 * step},
        {1.0f, 0, -step, 0xFFFFFFFFLL * step},   // S(t) reads the low 32 bits unsigned
    };
    for (const Case& c : cases)
    {
        state->setTimeScale(c.scale);
        state->setTimeBias(c.bias);
        state->updateLocalTime(c.t);
        EXPECT_EQ(state->getLocalTime(), c.local) << c.scale << " " << c.t;
    }
    EXPECT_EQ(State::scaleLongTime(10 * step, 3.0f), 30 * step);
    EXPECT_EQ(State::scaleLongTime(0x100000001LL * step, 1.0f), step); // low 32 bits of the product

    state->setTimeScale(1.0f);
    // Ties animation time 700 ms to clock time 9 s. The match is exact although 9 s is not a whole
    // number of steps.
    state->setAnimationTime(700 * kMs, 9 * kSecond);
    state->updateLocalTime(9 * kSecond);
    EXPECT_EQ(state->getLocalTime(), 700 * kMs);
    // Takes the current time so that the local time can be kept while the speed changes. A bare
    // setTimeScale would double the steps counted since 0 and make the clock jump.
    state->setPlaySpeed(2.0f, 9 * kSecond);
    state->updateLocalTime(9 * kSecond);
    EXPECT_EQ(state->getLocalTime(), 700 * kMs); // no jump
    // Four clock steps at double speed are eight local steps.
    state->updateLocalTime(9 * kSecond + 4 * step);
    EXPECT_EQ(state->getLocalTime(), 700 * kMs + 8 * step);

    state->setLocalTime(2350 * kMs);
    // 99 is a marker that shows whether the call wrote the cycle number.
    unsigned long long cycle = 99;
    unsigned long long duration = 0;
    // 2350 ms in cycles of 1 s are two full cycles and 350 ms of the third, so the cycle index is
    // 2.
    EXPECT_EQ(state->getLocalKeyframeTime(cycle, duration), 350 * kMs);
    EXPECT_EQ(cycle, 2u);
    EXPECT_EQ(duration, static_cast<unsigned long long>(kSecond));
    state->cacheCycleTime();
    EXPECT_EQ(state->getCachedCycleTime(), 350 * kMs);
    animation->setDuration(0);
    cycle = 99;
    // An animation without length has no cycles: the time is 0 and the cycle argument keeps its
    // value, so a caller has to initialise it.
    EXPECT_EQ(state->getLocalKeyframeTime(cycle, duration), 0);
    EXPECT_EQ(cycle, 99u);

    // Scales that are not numbers or too large stay within range.
    state->setTimeScale(std::numeric_limits<float>::quiet_NaN());
    state->setTimeBias(0);
    state->updateLocalTime(5 * kSecond);
    EXPECT_EQ(state->getLocalTime(), 0);
    // The scaled time is far out of range and the bias is the largest value there is, so a plain
    // sum would overflow; the result is held at the maximum.
    state->setTimeScale(1e30f);
    state->setTimeBias(std::numeric_limits<long long>::max());
    state->updateLocalTime(5 * kSecond);
    EXPECT_EQ(state->getLocalTime(), std::numeric_limits<long long>::max());
}

TEST_F(zeAnimationCombinerTest, PrioritiesOrderTheBlendAndEqualOnesKeepTheirOrder)
{
    zeSmartPointer<zeAnimation> a = pose(0.0f);
    zeSmartPointer<zeAnimation> b = pose(1.0f);
    zeSmartPointer<zeAnimation> c = pose(3.0f);
    zeSmartPointer<zeAnimation> low = pose(10.0f);
    combiner->add(a.get(), State::kOverride, State::kNone, State::kPlaying, 0);
    combiner->addManual(b.get(), State::kPlaying, 5, 0);
    combiner->addManual(c.get(), State::kPlaying, 5, 0);
    // The order shows in the result: c before b would give (0 · ½ + 3 · ½) · ½ + 1 · ½ = 1.25
    // instead of 1.75.
    for (State* s : {stateOf(b), stateOf(c)})
        s->setCurrentBlendRatio(0.5f);
    // ((0 · ½ + 1 · ½) · ½ + 3 · ½): b before c, as added.
    EXPECT_FLOAT_EQ(xAt(kSecond), 1.75f);

    // An entry below the overriding base is not blended.
    combiner->addManual(low.get(), State::kPlaying, -1, 0);
    stateOf(low)->setCurrentBlendRatio(1.0f);
    // low sorts in front of a, which moves the overriding base from index 0 to 1. At ratio 1 a
    // blended low would be plain to see in x.
    EXPECT_EQ(combiner->getBoneListBase(0), 1);
    EXPECT_FLOAT_EQ(xAt(2 * kSecond), 1.75f);

    // One priority per bone: on top for bone 0, under the base for bone 1.
    zeSmartPointer<zeAnimation> top = pose(100.0f);
    // One entry per bone of the skeleton, in bone order.
    const int priorities[] = {9, -9, 9};
    ASSERT_TRUE(combiner->add(top.get(), State::kBlend, State::kManual, State::kPlaying, priorities, true));
    stateOf(top)->setCurrentBlendRatio(1.0f);
    EXPECT_FLOAT_EQ(xAt(3 * kSecond, 0), 100.0f);
    EXPECT_FLOAT_EQ(xAt(3 * kSecond, 1), 1.75f);
}

TEST_F(zeAnimationCombinerTest, MirroredBonesReflectRotationsButNotTranslations)
{
    // A unit quaternion: 0.01 + 0.04 + 0.09 = 0.14, and w is the square root of 0.86.
    const zeQuaternionf left{0.1f, 0.2f, 0.3f, 0.927362f};
    zeSmartPointer<zeAnimation> arms = zeAnimation::_instantiateRef();
    const float rotations[3][4] = {{0, 0, 0, 1}, {left.x, left.y, left.z, left.w}, {0, 0, 0, 1}};
    for (int bone = 0; bone < 3; ++bone)
    {
        zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
        track->setName(kBones[static_cast<std::size_t>(bone)]);
        track->setConstantQuaternion(rotations[bone]);
        // The x translation is the bone's index, so a result tells which bone's track was played.
        track->setConstantTranslation(zeVec3f(static_cast<float>(bone), 2.0f, 3.0f));
        arms->addTrack(track.get(), true);
    }
    // Reflected playback needs a reflected binding to the skeleton, so this fails until
    // bindReflected has made one.
    EXPECT_FALSE(combiner->addReflected(arms.get(), State::kOverride, State::kNone, State::kPlaying));
    zeAnimationBinding* binding = nullptr;
    arms->bindReflected(skeleton.get(), binding, zeAnimationBinding::PlaneXZ);
    ASSERT_NE(binding, nullptr);
    ASSERT_TRUE(combiner->addReflected(arms.get(), State::kOverride, State::kNone, State::kPlaying));
    combiner->update(kSecond);
    // The right arm plays the left arm's track, mirrored across XZ: (−x, y, −z, w).
    const zeQuaternionf right = combiner->getResultQuaternion(2);
    EXPECT_FLOAT_EQ(right.x, -left.x);
    EXPECT_FLOAT_EQ(right.y, left.y);
    EXPECT_FLOAT_EQ(right.z, -left.z);
    EXPECT_FLOAT_EQ(right.w, left.w);
    EXPECT_FLOAT_EQ(combiner->getAnimationCacheMatrix(2)->m[12], 1.0f); // l_arm's translation, as it was
    EXPECT_FLOAT_EQ(combiner->getAnimationCacheMatrix(2)->m[13], 2.0f);

    // Sampled rotations are mirrored once per sample, and a refused sample keeps the last one.
    zeProbeSource* probe = zeProbeSource::_instantiate();
    zeSmartPointer<zeTransformSource> keep;
    keep.adopt(probe);
    // The three tracks read the same turned rotation, so bone 1 has x = -0.1 after mirroring,
    // whichever arm's track it plays.
    probe->rotation = left;
    zeSmartPointer<zeAnimation> moving = sampled(probe);
    moving->bindReflected(skeleton.get(), binding, zeAnimationBinding::PlaneXZ);
    combiner->removeAll();
    ASSERT_TRUE(combiner->addReflected(moving.get(), State::kOverride, State::kNone, State::kPlaying));
    for (long long t : {2 * kSecond, 3 * kSecond})
    {
        // The second update gets no new sample. Mirroring the kept rotation again would turn x
        // from -0.1 back to 0.1.
        probe->refuse = t == 3 * kSecond;
        combiner->update(t);
        EXPECT_FLOAT_EQ(combiner->getResultQuaternion(1).x, -left.x) << t;
        EXPECT_FLOAT_EQ(combiner->getResultQuaternion(1).z, -left.z) << t;
    }
}

TEST_F(zeAnimationCombinerTest, UpdatesAtTheSameTimeSampleNothing)
{
    zeProbeSource* probe = zeProbeSource::_instantiate();
    zeSmartPointer<zeTransformSource> keep;
    keep.adopt(probe);
    zeSmartPointer<zeAnimation> a = sampled(probe);
    zeSmartPointer<zeAnimation> b = pose(1.0f);
    combiner->add(a.get(), State::kOverride, State::kNone, State::kPlaying);
    combiner->add(b.get(), State::kBlend, State::kEaseIn, State::kPlaying);
    Math::zeMatrix44f* first = combiner->update(kSecond);
    const int samples = probe->samples;
    // One sample for each of the three bones; b has constant tracks and does not touch the probe.
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(combiner->update(kSecond), first);
    EXPECT_EQ(probe->samples, samples);
    // 1 ms is more than a clock step, so the time counts as new and the three bones are sampled
    // again.
    combiner->update(kSecond + kMs);
    EXPECT_EQ(probe->samples, 2 * samples);
}

TEST_F(zeAnimationCombinerTest, PausingFromTheCacheMatrixFreezesThePose)
{
    zeSmartPointer<zeAnimation> a = pose(0.0f);
    zeSmartPointer<zeAnimation> b = pose(1.0f, 3 * kSecond, {0.0f, 0.0f, 0.6f, 0.8f});
    combiner->add(a.get(), State::kOverride, State::kNone, State::kPlaying);
    combiner->add(b.get(), State::kBlend, State::kEaseIn, State::kPlaying);
    // Starts b's ramp of 1 s. The next update is halfway through it, so the frozen pose is a true
    // blend of both states.
    combiner->update(kSecond);
    combiner->update(kSecond + 500 * kMs);
    // Copied by value, because the pointer refers to the combiner's cache, which later updates may
    // rewrite.
    const Math::zeMatrix44f frozen = *combiner->getAnimationCacheMatrix(1);
    const zeQuaternionf rotation = combiner->getResultQuaternion(1);

    // With nullptr the combiner takes its own current pose and replaces its states by a single
    // paused one.
    ASSERT_TRUE(combiner->addPausedFromCacheMatrix(nullptr));
    ASSERT_EQ(combiner->getStateCount(), 1);
    State* paused = combiner->getAnimationStateList()->get(0);
    EXPECT_EQ(paused->getStatus(), State::kPaused);
    EXPECT_EQ(paused->getCombineMode(), State::kOverride);
    for (long long t : {2 * kSecond, 9 * kSecond})
    {
        combiner->update(t);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(combiner->getAnimationCacheMatrix(1)->m[i], frozen.m[i], 1e-6) << i;
        EXPECT_FLOAT_EQ(combiner->getResultQuaternion(1).z, rotation.z);
    }

    // Another combiner takes this pose; one with fewer bones than it cannot give one.
    zeSmartPointer<zeAnimationCombiner> other = zeAnimationCombiner::_instantiateRef();
    other->configure(skeleton.get());
    EXPECT_TRUE(other->addPausedFromCacheMatrix(combiner.get()));
    zeSmartPointer<zeAnimationCombiner> small = zeAnimationCombiner::_instantiateRef();
    // small has one bone against the three of combiner.
    small->configure(makeHierarchy({{"root", -1}}).get());
    EXPECT_FALSE(combiner->addPausedFromCacheMatrix(small.get()));
}

TEST_F(zeAnimationCombinerTest, CleanUpRunsAtMostOncePerThreshold)
{
    // The switch is static and so shared by the combiners of the whole program. The old value is
    // put back at the end; an ASSERT added in between could return early and leave it changed for
    // later tests.
    const bool wasSet = zeAnimationCombiner::getCleanStatesState();
    zeAnimationCombiner::setCleanStatesState(true);
    combiner->setCleanStatesTimeThreshold(100 * kMs);
    combiner->setCleanStatesTransitionMargin(-100 * kSecond); // every transition is overdue
    // A length of 300 s makes ramps of 100 s. The updates below span a few milliseconds, so no
    // ramp ends by itself and a state that goes was removed by the clean-up.
    zeSmartPointer<zeAnimation> a = pose(0.0f, 300 * kSecond);
    zeSmartPointer<zeAnimation> b = pose(1.0f, 300 * kSecond);
    zeSmartPointer<zeAnimation> c = pose(2.0f, 300 * kSecond);
    combiner->add(a.get(), State::kOverride, State::kNone, State::kPlaying);
    combiner->add(b.get(), State::kBlend, State::kEaseInReplace, State::kPlaying);
    struct Step
    {
        long long stateTime;
        int states;
    };
    // At 50 ms the threshold of 100 ms is not reached and both states stay. At 100 ms the clean-up
    // runs and b replaces a. c joins at 150 ms, survives alongside b at 199 ms, just 99 ms after
    // the last run, and replaces b at 200 ms.
    const Step steps[] = {{50 * kMs, 2}, {100 * kMs, 1}, {150 * kMs, 2}, {199 * kMs, 2}, {200 * kMs, 1}};
    long long t = kSecond;
    for (const Step& step : steps)
    {
        if (step.stateTime == 150 * kMs)
            combiner->add(c.get(), State::kBlend, State::kEaseInReplaceAll, State::kPlaying);
        // The threshold is measured on this state time; the time given to update moves by just 1
        // ms a round.
        combiner->setAnimationStateTime(step.stateTime);
        combiner->update(t += kMs);
        EXPECT_EQ(combiner->getStateCount(), step.states) << step.stateTime;
    }
    EXPECT_EQ(combiner->getAnimationStateList()->get(0)->getAnimation(), c.get());
    zeAnimationCombiner::setCleanStatesState(wasSet);
}

TEST_F(zeAnimationCombinerTest, CycleMatchingStretchesClocksToTheBlendedDuration)
{
    zeSmartPointer<zeAnimation> walk = pose(0.0f, kSecond);
    zeSmartPointer<zeAnimation> run = pose(1.0f, 2 * kSecond);
    combiner->add(walk.get(), State::kOverride, State::kNone, State::kPlaying);
    // Manual, so that no ramp changes the ratio of 0.5 set below.
    combiner->addManual(run.get(), State::kPlaying, 0, 0);
    State* running = stateOf(run);
    State* walking = stateOf(walk);
    running->setCurrentBlendRatio(0.5f);
    combiner->makeCycleMatchTarget(running);
    EXPECT_EQ(walking->getCycleMatchTargetState(), running);
    // The blended duration starts from walk's 1 s and can grow by the range, 2 s - 1 s = 1 s.
    EXPECT_EQ(running->getCycleMatchBaseDuration(), kSecond);
    EXPECT_EQ(running->getCycleMatchDurationRange(), kSecond);

    combiner->update(kSecond);
    // 1 s + 0.5 · 1 s = 1.5 s. A clock is scaled by its own duration over this target, so walk
    // slows to 2/3, run speeds up to 4/3 and both need 1.5 s for a cycle.
    EXPECT_EQ(running->getCycleMatchTargetDuration(), 1500 * kMs);
    EXPECT_FLOAT_EQ(walking->getTimeScale(), 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(running->getTimeScale(), 2.0f / 1.5f);

    // Ending the match clears both sides: walk's pointer to its target and the mark on run.
    combiner->endCycleMatchTarget(running);
    EXPECT_EQ(walking->getCycleMatchTargetState(), nullptr);
    EXPECT_FALSE(running->getIsCycleMatchTarget());
}

TEST_F(zeAnimationCombinerTest, BadRequestsFailAndChangeNothing)
{
    zeSmartPointer<zeAnimation> a = pose(0.0f);
    // No track name matches a bone of the skeleton, so the combiner refuses the animation.
    zeSmartPointer<zeAnimation> strangers = pose(1.0f, kSecond, {0, 0, 0, 1}, {"tail", "wing"});
    zeSmartPointer<zeAnimationCombiner> unconfigured = zeAnimationCombiner::_instantiateRef();
    EXPECT_FALSE(unconfigured->add(a.get(), State::kOverride, State::kNone, State::kPlaying));
    EXPECT_EQ(unconfigured->update(kSecond), nullptr);
    EXPECT_FALSE(unconfigured->configure(nullptr));

    EXPECT_FALSE(combiner->add(strangers.get(), State::kOverride, State::kNone, State::kPlaying));
    EXPECT_FALSE(combiner->add(nullptr, State::kOverride, State::kNone, State::kPlaying));
    EXPECT_FALSE(combiner->removeAll());
    EXPECT_FALSE(combiner->remove(a.get()));
    // A state that was not added to this combiner.
    zeSmartPointer<State> stray = State::_instantiateRef();
    EXPECT_FALSE(combiner->remove(stray.get()));
    EXPECT_EQ(combiner->getStateCount(), 0);
    // Before any update the cache holds the cleared matrices of configure.
    EXPECT_FLOAT_EQ(combiner->getAnimationCacheMatrix(0)->m[15], 1.0f);
    // The skeleton has bones 0 to 2; an index past the end gives nullptr.
    EXPECT_EQ(combiner->getAnimationCacheMatrix(3), nullptr);
}

TEST_F(zeAnimationCombinerTest, StatesAndEntriesComeFromThePoolsAndGoBack)
{
    zeSmartPointer<zeAnimation> a = pose(0.0f);
    zeSmartPointer<zeAnimation> b = pose(1.0f);
    zeAnimationStatePool* states = zeAnimationCombiner::getStatePool();
    zeAnimationCombinerBoneInfoPool* infos = zeAnimationCombiner::getBoneInfoPool();
    // The pools are static and may already hold entries taken elsewhere, so the checks compare
    // with these starting indexes and not with 0.
    const int takenStates = states->getNextFreeIndex();
    const int takenInfos = infos->getNextFreeIndex();
    combiner->add(a.get(), State::kOverride, State::kNone, State::kPlaying);
    combiner->add(b.get(), State::kBlend, State::kEaseOut, State::kPlaying);
    EXPECT_EQ(states->getNextFreeIndex(), takenStates + 2);
    // Each of the two animations takes one entry for each of the three bones.
    EXPECT_EQ(infos->getNextFreeIndex(), takenInfos + 6);
    // The pointer is still readable after the removal, because the state goes back to the pool and
    // is not destroyed.
    State* leaving = stateOf(b);
    // Starts the ramp of 1 s, which the update at 2 s completes.
    combiner->update(kSecond);
    combiner->update(2 * kSecond); // b eased out and was removed
    EXPECT_EQ(combiner->getStateCount(), 1);
    EXPECT_EQ(states->getNextFreeIndex(), takenStates + 1);
    EXPECT_EQ(infos->getNextFreeIndex(), takenInfos + 3);
    EXPECT_EQ(leaving->getAnimation(), nullptr); // a pooled state holds nothing
    EXPECT_TRUE(combiner->remove(a.get()));
    EXPECT_EQ(states->getNextFreeIndex(), takenStates);
    EXPECT_EQ(infos->getNextFreeIndex(), takenInfos);
}

} // namespace zeAnimationCombinerTest
