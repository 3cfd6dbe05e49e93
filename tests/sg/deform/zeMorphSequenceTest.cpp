// Keyframed morph weights: play modes, interpolation and key editing.

#include <zesg/sg/deform/zeMorphSequence.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Qel;
using namespace Qel::Sg;
using Sequence = zeMorphSequence;

namespace zeMorphSequenceTest {

/// One morph unit (2^18 ns); the tests count time in units so that fractions are exact.
constexpr std::int64_t U = std::int64_t{1} << 18;

/*
   One weight over master keys at 0, 4U, 8U with values 0, 4, 8 and a cycle of 12U: after the
   last key the value holds (REPEAT) or runs back to the first key (LOOP).
*/
zeSmartPointer<Sequence> makeSlide(Sequence::PLAY_MODE mode)
{
    zeSmartPointer<Sequence> sequence = Sequence::_instantiateRef();
    sequence->setCoefficientCount(1);
    sequence->setKeyFrameCount(3);
    const float values[] = {0, 4, 8};
    // The keys are 4U apart and their values rise by 4, so up to 8U the value equals the time
    // counted in units. The expected numbers in the tests can be read off that way.
    for (int k = 0; k < 3; ++k)
        sequence->setTime(k, k * 4 * U);
    sequence->setKeyCoefficient(0, values);
    // The duration comes after the key times because setting a master key's time can change it,
    // and the hold or return after 8U needs the full 12U.
    sequence->setDuration(12 * U);
    sequence->setPlayMode(mode);
    return sequence;
}

float valueAt(const Sequence& sequence, std::int64_t time)
{
    zeSmartPointer<Core::zeFloatList> out = Core::zeFloatList::_instantiateRef();
    // The list needs a slot for the weight before update() fills it. The -100 lies outside the
    // range of the test values, so a slot that update() left alone can be told from a computed 0.
    out->append(-100);
    sequence.update(out, time);
    return out->get(0);
}

struct PlayCase
{
    Sequence::PLAY_MODE mode;
    std::int64_t time;
    float value;
};

TEST(zeMorphSequence, PlayModesMapTheTimeIntoTheCycle)
{
    // REPEAT wraps 14U to 2U, but a negative time gives the first value instead of wrapping. LOOP
    // runs from 8 back to 0 between 8U and 12U, so 10U gives 4. BOUNCE mirrors the second cycle:
    // 13U maps to 24U - 13U = 11U, past the last key, and gives 8; 18U maps to 6U; 25U starts over
    // at 1U. BOUNCEONCE goes the same way back but stays at 0 from 24U on.
    const PlayCase cases[] = {
        {Sequence::REPEAT, -5 * U, 0},    {Sequence::REPEAT, 0, 0},        {Sequence::REPEAT, 2 * U, 2},
        {Sequence::REPEAT, 10 * U, 8},    {Sequence::REPEAT, 14 * U, 2},   {Sequence::LOOP, 10 * U, 4},
        {Sequence::LOOP, 11 * U, 2},      {Sequence::CLAMP, 6 * U, 6},     {Sequence::CLAMP, 12 * U, 8},
        {Sequence::CLAMP, 100 * U, 8},    {Sequence::BOUNCE, 13 * U, 8},   {Sequence::BOUNCE, 18 * U, 6},
        {Sequence::BOUNCE, 25 * U, 1},    {Sequence::BOUNCEONCE, 18 * U, 6}, {Sequence::BOUNCEONCE, 24 * U, 0},
        {Sequence::BOUNCEONCE, 50 * U, 0},
    };
    for (const PlayCase& c : cases)
        EXPECT_FLOAT_EQ(valueAt(*makeSlide(c.mode), c.time), c.value) << "mode " << c.mode << " time " << c.time / U;
}

TEST(zeMorphSequence, BounceWithDurationTenAtThirteenEvaluatesAtSeven)
{
    zeSmartPointer<Sequence> sequence = Sequence::_instantiateRef();
    sequence->setCoefficientCount(1);
    sequence->setKeyFrameCount(2);
    sequence->setTime(0, std::int64_t{0});
    sequence->setTime(1, 10 * U);
    sequence->setKeyCoefficient(0, 1, 10.0f);
    sequence->setPlayMode(Sequence::BOUNCE);
    // No duration was set, so it comes from the last key. At 13U the time is 3U into the way back,
    // and 20U - 13U = 7U gives the value 7.
    EXPECT_EQ(sequence->getDuration(), 10 * U);
    EXPECT_FLOAT_EQ(valueAt(*sequence, 13 * U), 7);
}

TEST(zeMorphSequence, TheOffsetShiftsTheStartAndEarlierTimesGiveTheFirstValues)
{
    zeSmartPointer<Sequence> sequence = makeSlide(Sequence::CLAMP);
    sequence->setKeyFrameTimeOffset(100 * U);
    EXPECT_FLOAT_EQ(valueAt(*sequence, 100 * U), 0);
    EXPECT_FLOAT_EQ(valueAt(*sequence, 102 * U), 2);
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Subtracting the offset of 100U from the smallest 64-bit time would overflow, so this checks
    // that the result is still the first value and does not wrap round to a late time. The largest
    // time must likewise clamp to the last value.
    EXPECT_FLOAT_EQ(valueAt(*sequence, kMin), 0);
    EXPECT_FLOAT_EQ(valueAt(*sequence, kMax), 8);
}

TEST(zeMorphSequence, BezierControlsAtThirdsReproduceLinearAndEqualControlsStartFlat)
{
    zeSmartPointer<Sequence> sequence = makeSlide(Sequence::REPEAT);
    sequence->setInterpolationMethod(Sequence::BEZIER);
    // With end values 0 and 4 and controls at 4/3 and 8/3 the cubic reduces to 4f, where f = t /
    // 4U, so time tU gives the value t.
    sequence->setInterpolationData(0, 0, 4.0f / 3, 8.0f / 3);
    for (std::int64_t t : {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}})
        EXPECT_NEAR(valueAt(*sequence, t * U), static_cast<float>(t), 1e-5f);
    sequence->setInterpolationData(0, 0, 0, 0);
    // With both controls at the first value the curve is f³ × 4: flat at the start.
    EXPECT_NEAR(valueAt(*sequence, 1 * U), 4.0f / 64, 1e-6f);
    sequence->setInterpolationMethod(Sequence::NONE);
    // NONE holds the value of the key before: at 3U that is still the 0 of key 0, though the next
    // key at 4U is near.
    EXPECT_FLOAT_EQ(valueAt(*sequence, 3 * U), 0);
}

TEST(zeMorphSequence, OwnKeysOfAWeightAndMasterKeysDriveTheirOwnDuration)
{
    zeSmartPointer<Sequence> sequence = makeSlide(Sequence::REPEAT);
    sequence->setCoefficientCount(2);
    // A weight added later gets one value for every existing master key, here three.
    EXPECT_EQ(sequence->getCoefficientData(1)->getDataList()->getCount(), 3);
    // With a leading weight index these calls give weight 1 two keys of its own; the calls without
    // it edit the master keys. Its key at 100U lies far past the cycle and must not stretch the
    // duration.
    sequence->setKeyFrameCount(1, 2);
    sequence->setTime(1, 0, std::int64_t{0});
    sequence->setTime(1, 1, 100 * U);
    EXPECT_EQ(sequence->getDuration(), 12 * U);
    sequence->setTime(2, 20 * U);
    EXPECT_EQ(sequence->getDuration(), 20 * U);
    sequence->setKeyCoefficient(1, 1, 100.0f);

    zeSmartPointer<Core::zeFloatList> out = Core::zeFloatList::_instantiateRef();
    out->setCount(2);
    sequence->update(out, 10 * U);
    // Weight 1 runs from 0 to 100 over 100U of its own keys, so at 10U it is 10.
    EXPECT_FLOAT_EQ(out->get(1), 10);
    EXPECT_EQ(sequence->getTime(1, 1), 100 * U);

    // Weight 1 has two values but there are three master keys, so the switch is refused and its
    // own keys stay. Once the counts agree the switch succeeds, and 0 then means that the weight
    // has no keys of its own.
    sequence->useMasterKeyFrames(1);
    EXPECT_EQ(sequence->getKeyFrameCount(1), 2);
    sequence->setKeyFrameCount(1, 3);
    sequence->useMasterKeyFrames(1);
    EXPECT_EQ(sequence->getKeyFrameCount(1), 0);
}

TEST(zeMorphSequence, InsertingAndRemovingKeysKeepsTimesValuesAndControlsTogether)
{
    zeSmartPointer<Sequence> sequence = makeSlide(Sequence::REPEAT);
    sequence->setInterpolationMethod(Sequence::BEZIER);
    sequence->setKeyFrameCount(3);
    for (int k = 0; k < 3; ++k)
        sequence->setInterpolationData(0, k, 10.0f * k, 10.0f * k + 1);
    sequence->insertKeyFrame(1);
    const zeMorphSequenceData* data = sequence->getCoefficientData(0);
    ASSERT_EQ(sequence->getKeyFrameCount(), 4);
    EXPECT_EQ(sequence->getTime(1), sequence->getTime(2));
    EXPECT_EQ(data->getDataList()->get(1), data->getDataList()->get(2));
    // Each key owns two consecutive controls, so four keys make eight. Inserting at 1 duplicates
    // key 1, giving 0, 1, 10, 11, 10, 11, 20, 21.
    ASSERT_EQ(data->getInterpList()->getCount(), 8);
    EXPECT_EQ(data->getInterpList()->get(2), 10.0f);
    EXPECT_EQ(data->getInterpList()->get(4), 10.0f);
    EXPECT_EQ(data->getInterpList()->get(5), 11.0f);
    sequence->removeKeyFrame(0);
    EXPECT_EQ(sequence->getKeyFrameCount(), 3);
    EXPECT_EQ(data->getInterpList()->get(0), 10.0f);
    // Three keys are left, so 3 is the first index outside. Inserting there must not append a key,
    // and weight 7 does not exist either.
    for (int key : {-1, 3, 99})
    {
        sequence->insertKeyFrame(key);
        sequence->removeKeyFrame(key);
        sequence->setKeyCoefficient(0, key, 5);
        sequence->setTime(7, key, U);
    }
    EXPECT_EQ(sequence->getKeyFrameCount(), 3);
}

TEST(zeMorphSequence, DegenerateSequencesGiveValuesWithoutFaulting)
{
    // No keys, a zero duration, and key times that are out of order or repeated.
    zeSmartPointer<Sequence> empty = Sequence::_instantiateRef();
    empty->setCoefficientCount(1);
    // Without keys there is nothing to evaluate, so the slot keeps the -100 that valueAt put in.
    EXPECT_FLOAT_EQ(valueAt(*empty, 5 * U), -100);
    zeSmartPointer<Sequence> still = makeSlide(Sequence::LOOP);
    // Mapping a time into a cycle of length 0 would divide by zero. Only the absence of NaN is
    // demanded here, since no particular value is defined by the test.
    still->setDuration(std::int64_t{0});
    EXPECT_FALSE(std::isnan(valueAt(*still, 5 * U)));
    // From here on the three keys share time 0, so the spans between them have no length and a
    // plain interpolation would compute 0 / 0.
    still->setTime(1, std::int64_t{0});
    still->setTime(2, std::int64_t{0});
    for (Sequence::PLAY_MODE mode : {Sequence::REPEAT, Sequence::LOOP, Sequence::BOUNCE})
    {
        still->setPlayMode(mode);
        EXPECT_FALSE(std::isnan(valueAt(*still, 3 * U)));
    }
}

} // namespace zeMorphSequenceTest
