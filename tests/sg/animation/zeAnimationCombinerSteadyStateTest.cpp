// A combiner update of an unchanged set of states allocates nothing, and once the pools and
// lists have grown, starting, easing and stopping states allocates nothing either. This program
// counts every heap allocation, so it runs on its own.

#include <zesg/sg/animation/zeAnimationCombiner.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>

#include "tests/sg/support/zeTestHierarchy.h"
#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qel;
using namespace Qel::Sg;
using State = zeAnimationState;

namespace zeAnimationCombinerSteadyStateTest {

constexpr long long kFrame = 16'666'667;
constexpr int kBones = 16;

/// One sampled track per bone: 8 keys of rotation and translation over one second.
zeSmartPointer<zeAnimation> makeAnimation(float turn)
{
    zeSmartPointer<zeAnimation> animation = zeAnimation::_instantiateRef();
    animation->setDuration(1'000'000'000);
    for (int bone = 0; bone < kBones; ++bone)
    {
        zeSmartPointer<zeTransformSequence1_5> keys = zeTransformSequence1_5::_instantiateRef();
        keys->setKeyFrameCount(8);
        for (int k = 0; k < 8; ++k)
        {
            const Math::zeVec3f move(static_cast<float>(k), 0.0f, 0.0f);
            Math::zeMatrix44f m;
            m.makeRotationRadians(turn * static_cast<float>(k), {0, 0, 1});
            Math::zeQuaternionf q;
            q.setMatrix(m);
            keys->setTimeAsLong(k, k * 125'000'000LL);
            keys->setTranslation(k, &move);
            keys->setQuaternion(k, &q);
        }
        zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
        track->setName(("bone" + std::to_string(bone)).c_str());
        track->setSource(keys);
        animation->addTrack(track.get(), bone % 2 == 0);
    }
    return animation;
}

zeSmartPointer<Qel::Test::zeTestHierarchy> makeSkeleton()
{
    zeSmartPointer<Qel::Test::zeTestHierarchy> skeleton = Qel::Test::zeTestHierarchy::_instantiateRef();
    for (int bone = 0; bone < kBones; ++bone)
        skeleton->addBone(("bone" + std::to_string(bone)).c_str(), bone - 1);
    return skeleton;
}

/// Starts b over a, eases it in until it overrides, eases it out and lets it go.
void playTransition(zeAnimationCombiner* combiner, zeAnimation* b, long long& t)
{
    combiner->add(b, State::kBlend, State::kEaseIn, State::kPlaying);
    for (int frame = 0; frame < 30; ++frame)
        combiner->update(t += kFrame);
    combiner->remove(b);
    combiner->addDynamic(b, State::kBlend, State::kEaseOut, State::kPlaying, 0, 0.0f, 1.0f, 10 * kFrame, 0);
    for (int frame = 0; frame < 12; ++frame)
        combiner->update(t += kFrame);
}

TEST(zeAnimationCombinerSteadyState, UpdatesAndTransitionsAllocateNothing)
{
    zeSmartPointer<Qel::Test::zeTestHierarchy> skeleton = makeSkeleton();
    zeSmartPointer<zeAnimation> walk = makeAnimation(0.2f);
    zeSmartPointer<zeAnimation> wave = makeAnimation(-0.3f);
    zeSmartPointer<zeAnimationCombiner> combiner = zeAnimationCombiner::_instantiateRef();
    combiner->configure(skeleton.get());
    combiner->setAnimationStateTime(0);
    combiner->add(walk.get(), State::kOverride, State::kNone, State::kPlaying);
    combiner->addManual(wave.get(), State::kPlaying, 1, 0);
    combiner->getAnimationState(wave.get())->setCurrentBlendRatio(0.4f);
    long long t = 1'000'000'000;
    combiner->update(t);

    Qel::Test::zeAllocationCount = 0;
    Qel::Test::zeCountAllocations = true;
    for (int frame = 0; frame < 120; ++frame)
        combiner->update(t += kFrame);
    Qel::Test::zeCountAllocations = false;
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0) << "blending two states";

    combiner->remove(wave.get());
    playTransition(combiner.get(), wave.get(), t); // grows the pools and lists once
    Qel::Test::zeAllocationCount = 0;
    Qel::Test::zeCountAllocations = true;
    for (int round = 0; round < 3; ++round)
        playTransition(combiner.get(), wave.get(), t);
    Qel::Test::zeCountAllocations = false;
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0) << "starting and stopping states";
    EXPECT_EQ(combiner->getStateCount(), 1);
}

} // namespace zeAnimationCombinerSteadyStateTest
