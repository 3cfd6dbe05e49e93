/*
 * Checks how an animation state takes a decoding context from a shared pool, binds it to the
 * stream its tracks play and gives it back. makeStreamAnimation encodes a generated figure, loads
 * the bytes into a source and connects one track per bone to it. The tests then drive a state
 * through configure, activate and deactivate, with sampling between preVisit and postVisit. The
 * enable switch, the context pool and the global fast-cache flag belong to the class and not to
 * one state, so a test that changes them sets them back at its end.
 */
#include <zesg/sg/animation/zeEnbayaAnimationState.h>

#include <zesg/sg/animation/zeAnimation.h>
#include <zesg/sg/animation/zeAnimationCombiner.h>
#include <zesg/sg/animation/zeAnimationTrack.h>
#include <zesg/sg/animation/zeEnbayaAnimationSource.h>
#include <zesg/sg/animation/zeEnbayaContextPool.h>
#include <zesg/sg/animation/zeEnbayaTransformSource.h>

#include "tests/support/zeSkeletonMotion.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;
using State = zeEnbayaAnimationState;

namespace zeEnbayaAnimationStateTest {

// The pool counts contexts per track count, so the figure and the getAllocatedCount calls must use
// this same number.
constexpr int kTracks = 24;

/// An animation of the walking figure whose tracks play one stream.
zeSmartPointer<zeAnimation> makeStreamAnimation(zeSmartPointer<zeEnbayaAnimationSource>& stream)
{
    const Qel::Test::zeSkeletonMotion motion = Qel::Test::makeWalkingFigure(kTracks, 30, 11);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(zeEnbayaEncode(motion.keys, {}, bytes));
    stream = zeEnbayaAnimationSource::_instantiateRef();
    EXPECT_TRUE(stream->setStream(bytes.data(), bytes.size()));
    zeSmartPointer<zeAnimation> animation = zeAnimation::_instantiateRef();
    for (const std::string& name : motion.names)
    {
        zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
        track->setName(name.c_str());
        animation->addTrack(track.get(), true);
    }
    // Runs after the loop, because the tracks that are to receive sources must already be in the
    // animation. Nothing else here gives them one, and a test below samples the source of track 3.
    EXPECT_TRUE(stream->replaceSources(animation.get()));
    return animation;
}

TEST(zeEnbayaAnimationStateTest, RegistrationEnablesStreamsAndTheStatePoolMakesStreamStates)
{
    zeAnimationCombiner::arkRegister();
    State::arkRegister();
    ASSERT_TRUE(State::getEnbayaEnabled());
    ASSERT_NE(State::getContextPool(), nullptr);
    zeAnimationStatePool* states = zeAnimationCombiner::getStatePool();
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->getItemClass(), State::getClassMeta());

    // One switch acts on two pools: the context pool goes away, and the combiner's state pool
    // falls back to making plain states. Switching on again must restore both, which also leaves
    // the class as later tests need it.
    State::setEnbayaEnabled(false);
    EXPECT_EQ(State::getContextPool(), nullptr);
    EXPECT_EQ(states->getItemClass(), zeAnimationState::getClassMeta());
    State::setEnbayaEnabled(true);
    EXPECT_NE(State::getContextPool(), nullptr);
    EXPECT_EQ(states->getItemClass(), State::getClassMeta());
}

// A playing state owns a context from the pool; sampling between preVisit and postVisit goes
// through it; deactivation gives it back.
TEST(zeEnbayaAnimationStateTest, StateOwnsAContextWhileItPlays)
{
    // Each test registers for itself so that it can run alone; in a full run the call is repeated
    // in one process.
    State::arkRegister();
    zeEnbayaContextPool* pool = State::getContextPool();
    ASSERT_NE(pool, nullptr);
    zeSmartPointer<zeEnbayaAnimationSource> stream;
    zeSmartPointer<zeAnimation> animation = makeStreamAnimation(stream);
    zeSmartPointer<State> state = State::_instantiateRef();
    state->configure(animation.get(), zeAnimationState::kOverride, zeAnimationState::kNone, zeAnimationState::kPlaying);
    // A negative count is raised to 0, so the first context for this track count is still expected
    // to give 0 + 1 = 1.
    const int before = std::max(pool->getAllocatedCount(kTracks), 0);
    state->activate();
    ASSERT_NE(state->getContext(), nullptr);
    EXPECT_EQ(pool->getAllocatedCount(kTracks), before + 1);
    EXPECT_TRUE(state->getContext()->isBoundTo(stream->getStream()));
    // Without the class-wide switch no state uses the fast cache.
    EXPECT_FALSE(state->getFastCacheDecodingState());
    EXPECT_EQ(state->getContext()->fastCache, 0u);

    state->preVisit();
    EXPECT_EQ(zeEnbayaAnimationSource::getCurrentContext(), state->getContext());
    // Sampling names no context, so the counter is the proof: one getQuaternion between preVisit
    // and postVisit must add exactly one lookup to this state's context.
    const std::uint32_t lookups = state->getContext()->lookupCount;
    Math::zeQuaternionf q;
    ASSERT_TRUE(animation->getAnimationTrack(3)->getSource()->getQuaternion(q, 1'000'000));
    EXPECT_EQ(state->getContext()->lookupCount, lookups + 1);
    state->postVisit();
    EXPECT_EQ(zeEnbayaAnimationSource::getCurrentContext(), nullptr);

    state->deactivate();
    EXPECT_EQ(state->getContext(), nullptr);
    EXPECT_EQ(pool->getAllocatedCount(kTracks), before);

    // The fast cache needs the class-wide flag as well as the state's own. Both are set before
    // activate, since the fresh context is checked for the flag right after it. The state plays
    // again without a second configure.
    State::_globalFastCacheDecodingState = true;
    state->setFastCacheDecodingState(true);
    state->activate();
    ASSERT_NE(state->getContext(), nullptr);
    EXPECT_EQ(state->getContext()->fastCache, 1u);
    state->deactivate();
    // The flag is static and would otherwise stay on for the states of later tests.
    State::_globalFastCacheDecodingState = false;
}

TEST(zeEnbayaAnimationStateTest, AnimationWithoutStreamLeavesTheStateWithoutContext)
{
    State::arkRegister();
    zeSmartPointer<zeAnimation> animation = zeAnimation::_instantiateRef();
    zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
    track->setName("root");
    // This track has a name but no source, so activation finds no stream to bind a context to.
    animation->addTrack(track.get(), false);
    zeSmartPointer<State> state = State::_instantiateRef();
    state->configure(animation.get(), zeAnimationState::kOverride, zeAnimationState::kNone, zeAnimationState::kPlaying);
    state->activate();
    EXPECT_EQ(state->getContext(), nullptr);
    state->deactivate();

    // A stream that does not open: no context either.
    zeSmartPointer<zeEnbayaAnimationSource> damaged = zeEnbayaAnimationSource::_instantiateRef();
    zeSmartPointer<zeEnbayaTransformSource> source = zeEnbayaTransformSource::_instantiateRef();
    // The source was never given any bytes. The track now leads to a stream source, yet there is
    // no open stream behind it.
    source->setEnbayaAnimationSource(damaged.get());
    track->setSource(source.get());
    state->activate();
    EXPECT_EQ(state->getContext(), nullptr);
}

} // namespace zeEnbayaAnimationStateTest
