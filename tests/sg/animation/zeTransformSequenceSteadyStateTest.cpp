// Sampling a keyframe sequence allocates nothing, in any play mode and through every sampling
// form. This program counts every heap allocation, so it runs on its own.

#include <zesg/sg/animation/zeTransformSequence1_5.h>

#include "tests/support/zeAllocationCounter.h"

#include <gtest/gtest.h>

using namespace Qel;
using namespace Qel::Sg;

namespace zeTransformSequenceSteadyStateTest {

TEST(zeTransformSequenceSteadyState, SamplingAllocatesNothing)
{
    // The loop below steps by a third of this, so most samples fall between keys and have to be
    // interpolated.
    constexpr long long kStep = 40'000'000;
    zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
    sequence->setKeyFrameCount(16);
    for (int i = 0; i < 16; ++i)
    {
        const Math::zeVec3f value(static_cast<float>(i), 1, 1);
        sequence->setTimeAsLong(i, i * kStep);
        sequence->setTranslation(i, &value);
        sequence->setScale(i, &value);
    }
    // The last key is at 15 steps, so the samples also reach the stretch between that key and the
    // end of the cycle.
    sequence->setDuration(20 * kStep);
    Math::zeMatrix44f m;
    Math::zeQuaternionf q;
    Math::zeVec3f t;
    int cache = 1;
    // Counting starts after the sequence and its keys are built, so only the sampling calls are
    // measured.
    Qel::Test::zeAllocationCount = 0;
    Qel::Test::zeCountAllocations = true;
    for (zeTransformSequence::PLAY_MODE mode :
         {zeTransformSequence::REPEAT, zeTransformSequence::CLAMP, zeTransformSequence::BOUNCE, zeTransformSequence::LOOP})
    {
        sequence->setPlayMode(mode);
        // Runs from one step before the first key through three whole cycles of 20 steps, so wraps
        // and reversals are counted too.
        for (long long time = -kStep; time < 60 * kStep; time += kStep / 3)
        {
            sequence->getMatrix(m, time);
            sequence->getMatrix(m, time, cache, nullptr);
            sequence->getQuaternionAndTranslation(q, t, time, cache, nullptr);
            sequence->getQuaternion(q, time);
        }
    }
    // Switched off before the check, so that anything the test framework allocates is not counted.
    Qel::Test::zeCountAllocations = false;
    EXPECT_EQ(Qel::Test::zeAllocationCount, 0);
}

} // namespace zeTransformSequenceSteadyStateTest
