/*
 * Tests a keyframe sequence from setting its keys through sampling, editing, comparing and
 * compressing to saving and playing in a traversal. Many tests build on makeSlide, whose x equals
 * the time in units of U up to the last key, so a sampled x shows directly which local time was
 * used. xAt samples without a cache, and a failed sample becomes NaN, which no equality check
 * accepts. Sampling forms with a cache take an int that the caller keeps between calls, while the
 * others use a field of the sequence. Fractions of U are exact, so many checks compare floats
 * without a tolerance.
 */
#include <zesg/sg/animation/zeTransformSequence1_5.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/platform/gfx/zeRecordingVisualContext.h>
#include <zesg/sg/frame/zeSgLibrary.h>
#include <zesg/sg/nodes/zeTransform.h>
#include <zesg/sg/traversal/zeCommonTraversal.h>
#include "tests/sg/support/zeStateTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using namespace Qel::Test;
using Math::zeMatrix44f;
using Math::zeQuaternionf;
using Math::zeVec3f;
using Sequence = zeTransformSequence1_5;

namespace zeTransformSequenceTest {

/// A unit of time that is a whole number of 2^18 ns steps (256 of them, about 67 ms), so that
/// fractions of it are exact.
constexpr long long U = 1LL << 26;
constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

// The key count is set before the times, because a time written to an index outside the count is
// ignored. Values not set later keep their defaults, and duration and play mode are left to the
// caller.
zeSmartPointer<Sequence> makeSequence(unsigned char channels, const std::vector<long long>& times)
{
    zeSmartPointer<Sequence> sequence = Sequence::_instantiateRef();
    sequence->setComponentChannels(channels);
    sequence->setKeyFrameCount(static_cast<int>(times.size()));
    for (int i = 0; i < static_cast<int>(times.size()); ++i)
        sequence->setTimeAsLong(i, times[static_cast<std::size_t>(i)]);
    return sequence;
}

/*
   x of the translation keys:   0 ─── 4 ─── 8 ····· (stretch after the last key) ····· end
   time:                        0     4U    8U                                        12U
*/
zeSmartPointer<Sequence> makeSlide(Sequence::PLAY_MODE mode)
{
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::TRANSLATION, {0, 4 * U, 8 * U});
    for (int i = 0; i < 3; ++i)
    {
        const zeVec3f x(4.0f * static_cast<float>(i), 0, 0);
        sequence->setTranslation(i, &x);
    }
    // The cycle is 4U longer than the keys. In that stretch the modes differ: at 10U REPEAT holds
    // x = 8, while LOOP is halfway back to key 0 with x = 4.
    sequence->setDuration(12 * U);
    sequence->setPlayMode(mode);
    return sequence;
}

/// x of the sequence's matrix at `time`, NaN when it produced none.
float xAt(Sequence* sequence, long long time)
{
    zeMatrix44f m;
    // Element 12 is the x of the translation. It is read only after a success, since a failed call
    // leaves the matrix as it was.
    return sequence->getMatrix(m, time) ? m.m[12] : std::nanf("");
}

// Takes degrees; 0.017453292 is pi / 180. The quaternion is read back from a rotation matrix about
// z.
zeQuaternionf aboutZ(float degrees)
{
    zeMatrix44f m;
    m.makeRotationRadians(degrees * 0.017453292f, {0, 0, 1});
    zeQuaternionf q;
    return q.setMatrix(m);
}

void expectNear(const zeMatrix44f& actual, const zeMatrix44f& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

TEST(zeTransformSequence, CreatingTheAbstractClassMakesTheKeyframeSequence)
{
    zeSmartPointer<zeTransformSequence> sequence = zeTransformSequence::_instantiateRef();
    ASSERT_NE(sequence.get(), nullptr);
    EXPECT_TRUE(sequence->isOfExactType(Sequence::getClassMeta()));
    // The cast relies on the exact class checked just above.
    auto* keys = static_cast<Sequence*>(sequence.get());
    EXPECT_EQ(keys->getComponentChannels(), Sequence::TRANSLATION | Sequence::QUATERNION_ROTATION | Sequence::SCALE);
    EXPECT_EQ(keys->getInterpolationMethod(Sequence::QUATERNION_ROTATION), Sequence::SLERP);
    EXPECT_EQ(keys->getInterpolationMethod(Sequence::EULER_ROTATION), -1) << "not driven";
    // A duration of -1 means that it has been neither set nor derived from the keys.
    EXPECT_EQ(keys->getDuration(), -1);
    EXPECT_NE(keys->getTimeList(), nullptr);
    EXPECT_EQ(keys->_timeList.get(), nullptr) << "the older time list is not made with the sequence";
}

// Keys come back exactly; between them each channel follows its own method.
TEST(zeTransformSequence, KeysAreExactAndChannelsInterpolateByTheirMethod)
{
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::TRANSLATION | Sequence::QUATERNION_ROTATION, {0, 4 * U});
    const zeVec3f t0(1, 2, 3), t1(5, -2, 7);
    const zeQuaternionf q0 = aboutZ(0), q1 = aboutZ(90);
    sequence->setTranslation(0, &t0);
    sequence->setTranslation(1, &t1);
    sequence->setQuaternion(0, &q0);
    sequence->setQuaternion(1, &q1);
    sequence->setDuration(4 * U);
    sequence->setPlayMode(Sequence::CLAMP);

    zeQuaternionf q;
    zeVec3f t;
    // The time is exactly the last key and the end of the cycle, so the stored values must come
    // back bit for bit.
    ASSERT_TRUE(sequence->getQuaternionAndTranslation(q, t, 4 * U));
    EXPECT_EQ(t, t1);
    EXPECT_EQ(q, q1);
    // U out of a span of 4U is exactly 0.25. The result can therefore be compared with the math
    // functions without a tolerance.
    ASSERT_TRUE(sequence->getQuaternionAndTranslation(q, t, U));
    EXPECT_EQ(t, zeVec3f().lerp(0.25f, t0, t1));
    EXPECT_EQ(q, zeQuaternionf().slerp(0.25f, q0, q1));

    sequence->setInterpolationMethod(Sequence::QUATERNION_ROTATION, Sequence::LINEAR);
    ASSERT_TRUE(sequence->getQuaternion(q, U));
    EXPECT_EQ(q, zeQuaternionf().lerp(0.25f, q0, q1));

    sequence->setInterpolationMethod(Sequence::TRANSLATION, Sequence::NONE);
    // At three quarters of the span a blend would be close to t1, so getting t0 shows that the key
    // is held.
    ASSERT_TRUE(sequence->getQuaternionAndTranslation(q, t, 3 * U));
    EXPECT_EQ(t, t0) << "no interpolation holds the earlier key";

    const zeVec3f c0(0, 10, 0), c1(0, -10, 0);
    sequence->setInterpolationMethod(Sequence::TRANSLATION, Sequence::BEZIER);
    // The two control points belong to the segment that starts at key 0. The curve runs from t0 to
    // t1 and is drawn towards c0 and c1 on the way.
    sequence->setInterpolationData(0, Sequence::TRANSLATION, c0, c1);
    ASSERT_TRUE(sequence->getQuaternionAndTranslation(q, t, U));
    EXPECT_EQ(t, zeVec3f().bezierInterpolate(0.25f, t0, c0, c1, t1));
    EXPECT_FALSE(sequence->isTransformable()) << "Bézier data cannot be baked";

    // A method that a channel does not support is ignored, and the earlier choice, LINEAR, stays
    // in force.
    sequence->setInterpolationMethod(Sequence::QUATERNION_ROTATION, Sequence::BEZIER);
    EXPECT_EQ(sequence->getInterpolationMethod(Sequence::QUATERNION_ROTATION), Sequence::LINEAR) << "not allowed";
}

// Key matrices: scale first, then the rotation about the pivot, then the translation.
TEST(zeTransformSequence, KeyMatricesScaleRotateAboutThePivotAndMove)
{
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::TRANSLATION | Sequence::QUATERNION_ROTATION | Sequence::SCALE, {0});
    const zeVec3f move(10, 0, 0), scale(2, 2, 2), pivot(1, 0, 0);
    const zeQuaternionf turn = aboutZ(90);
    sequence->setTranslation(0, &move);
    sequence->setQuaternion(0, &turn);
    sequence->setScale(0, &scale);
    sequence->setCenterOfRotation(&pivot);
    zeMatrix44f key;
    // This form takes the index of a key and not a time, so nothing is interpolated.
    ASSERT_TRUE(sequence->getMatrix(0, &key));
    zeVec3f point = pivot;
    zeMatrix44f unscaled = key;
    // Scaling by a half first cancels the key's scale of 2. What remains is the rotation about the
    // pivot and the move, which take the pivot from x = 1 to 1 + 10 = 11.
    unscaled.preScale({0.5f, 0.5f, 0.5f});
    point.transformPoint(unscaled);
    EXPECT_NEAR(point.x, 11, 1e-5f) << "the pivot stays where it is, then moves";
    EXPECT_NEAR(point.y, 0, 1e-5f);

    zeMatrix44f expected;
    expected.makeScale(scale);
    zeMatrix44f rotation;
    turn.getMatrix(rotation);
    // A rotation turns about the origin, so the turned pivot is taken away and the pivot added
    // back before the move. In x this is 1 - 0 + 10 = 11.
    rotation.setTranslation(pivot - zeVec3f(pivot).transformVector(rotation) + move);
    // The left operand acts first, so the scale comes before the rotation; swapping the two would
    // scale the translation's effect differently.
    expected.multiply(expected, rotation);
    expectNear(key, expected);
    EXPECT_FALSE(sequence->isTransformable()) << "a pivot away from the origin";
}

TEST(zeTransformSequence, EulerKeysAreDegreesAboutXThenYThenZ)
{
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::EULER_ROTATION, {0, 4 * U});
    const zeVec3f a(0, 0, 0), b(0, 0, 90);
    sequence->setEulerRotation(0, &a);
    sequence->setEulerRotation(1, &b);
    sequence->setDuration(4 * U);
    // Asking for a key of a channel that is not driven gives null, so callers must check the
    // pointer.
    EXPECT_EQ(sequence->getQuaternion(0), nullptr) << "the quaternion channel is not driven";
    EXPECT_EQ(sequence->getEulerRotation(1)->w, 0.0f);
    zeMatrix44f m, expected;
    // 2U is half of the span, so the angle about z is 0.5 * 90 = 45 degrees.
    ASSERT_TRUE(sequence->getMatrix(m, 2 * U));
    expected.setRotationRadians(0, 0, 45 * 0.017453292f);
    expectNear(m, expected);
}

// One row of the table below: a play mode, a time to sample, and the x expected from makeSlide.
struct PlayCase
{
    Sequence::PLAY_MODE mode;
    long long time;
    float x;
};

// Before the first key every mode gives key 0; after the end each mode does its own thing.
TEST(zeTransformSequence, PlayModesAtAndBeyondBothEnds)
{
    // REPEAT at 13U is 13 - 12 = 1U into its second cycle, but at exactly 12U it still shows the
    // end of the first. BOUNCE runs its second cycle backward: 21U maps to 24 - 21 = 3U, and 13U
    // maps to 11U, which is past the last key and gives 8. At 25U it runs forward again at 1U.
    // LOOP goes from 8 back to 0 between 8U and 12U, so 11U gives 2.
    const PlayCase cases[] = {
        {Sequence::REPEAT, -5 * U, 0},  {Sequence::REPEAT, 0, 0},      {Sequence::REPEAT, U, 1},
        {Sequence::REPEAT, 8 * U, 8},   {Sequence::REPEAT, 10 * U, 8}, {Sequence::REPEAT, 12 * U, 8},
        {Sequence::REPEAT, 13 * U, 1},  {Sequence::REPEAT, 26 * U, 2}, {Sequence::LOOP, 10 * U, 4},
        {Sequence::LOOP, 11 * U, 2},    {Sequence::LOOP, 12 * U, 0},   {Sequence::LOOP, 13 * U, 1},
        {Sequence::LOOP, -U, 0},        {Sequence::CLAMP, 10 * U, 8},  {Sequence::CLAMP, 13 * U, 8},
        {Sequence::CLAMP, kMax, 8},     {Sequence::CLAMP, -U, 0},      {Sequence::BOUNCE, 13 * U, 8},
        {Sequence::BOUNCE, 16 * U, 8},  {Sequence::BOUNCE, 21 * U, 3}, {Sequence::BOUNCE, 25 * U, 1},
        {Sequence::BOUNCE, 4 * U, 4},   {Sequence::BOUNCE, -U, 0},
    };
    for (const PlayCase& c : cases)
    {
        // A new sequence for each row, so that no search position is carried over from the row
        // before.
        zeSmartPointer<Sequence> sequence = makeSlide(c.mode);
        EXPECT_EQ(xAt(sequence, c.time), c.x) << "mode " << c.mode << " at " << c.time / U << " U";
    }
    // Times at equal distance from 12U must agree. For 5U these are 17U, which maps to 24 - 17 =
    // 7U, and 7U itself.
    zeSmartPointer<Sequence> bounce = makeSlide(Sequence::BOUNCE);
    for (long long x : {U, 3 * U, 5 * U, U / 2})
        EXPECT_EQ(xAt(bounce, 12 * U + x), xAt(bounce, 12 * U - x)) << "the second cycle runs backward";
    zeSmartPointer<Sequence> other = makeSlide(static_cast<Sequence::PLAY_MODE>(7));
    EXPECT_EQ(xAt(other, 13 * U), 0) << "an unknown mode gives key 0 after the end";

    zeSmartPointer<Sequence> late = makeSlide(Sequence::CLAMP);
    // The offset moves the whole cycle: 102U is local time 2U and gives x = 2, while 99U lies
    // before the first key. The last frame time counts the duration, 100 + 12 = 112, and not the
    // last key at 8U.
    late->setKeyFrameTimeOffset(100 * U);
    EXPECT_EQ(late->getFirstFrameTime(), 100 * U);
    EXPECT_EQ(late->getLastFrameTime(), 112 * U);
    EXPECT_EQ(xAt(late, 99 * U), 0);
    EXPECT_EQ(xAt(late, 102 * U), 2);
}

// Times anywhere in the signed 64-bit range, offsets and durations at its ends: the arithmetic
// saturates (the sanitizer suite would report an overflow) and the cycle is taken exactly.
TEST(zeTransformSequence, TimesNearTheEndsOfTheRange)
{
    for (Sequence::PLAY_MODE mode : {Sequence::REPEAT, Sequence::CLAMP, Sequence::BOUNCE, Sequence::LOOP})
    {
        for (long long offset : {0LL, kMax, kMin, kMax - 3 * U, kMin + 3 * U})
            for (long long time : {kMin, kMin + 1, -1LL, 0LL, kMax - 1, kMax})
            {
                zeSmartPointer<Sequence> sequence = makeSlide(mode);
                sequence->setKeyFrameTimeOffset(offset);
                const float x = xAt(sequence, time);
                // The check asks only that x stays between the smallest and the largest key. An
                // overflow that produced a wild fraction would leave that range, and a failed
                // sample would give NaN, which fails both comparisons.
                EXPECT_TRUE(x >= 0 && x <= 8) << "mode " << mode << ", offset " << offset << ", time " << time;
            }
        zeSmartPointer<Sequence> endless = makeSlide(mode);
        // The setter takes an unsigned value, so 2^64 - 1 has to be cut down to the largest signed
        // time.
        endless->setDuration(std::numeric_limits<unsigned long long>::max());
        EXPECT_EQ(endless->getDuration(), kMax);
        // kMax is now exactly the end of the first cycle. LOOP has returned to key 0 by then,
        // while the other three modes still hold the last key.
        EXPECT_EQ(xAt(endless, kMax), mode == Sequence::LOOP ? 0 : 8) << "the end of the one cycle";
        EXPECT_EQ(xAt(endless, kMin), 0);
    }
    zeSmartPointer<Sequence> repeat = makeSlide(Sequence::REPEAT);
    // The time is far into the repeats, so the phase must be the exact remainder; going through
    // floating point would lose the low bits.
    EXPECT_EQ(xAt(repeat, kMax), xAt(repeat, kMax % (12 * U)));
    // The first key is at the lowest possible time, so the distance from it to a late time does
    // not fit a signed 64-bit number.
    zeSmartPointer<Sequence> early = makeSequence(Sequence::TRANSLATION, {kMin, kMin + 4 * U});
    const zeVec3f one(1, 0, 0);
    early->setTranslation(1, &one);
    early->setDuration(8 * U);
    early->setPlayMode(Sequence::LOOP);
    // The keys are 4U apart, so 2U after the first is the fraction 0.5. From 4U to 8U LOOP goes
    // back to key 0, and 6U is the middle of that way.
    EXPECT_EQ(xAt(early, kMin + 2 * U), 0.5f);
    EXPECT_EQ(xAt(early, kMin + 6 * U), 0.5f) << "halfway back to key 0";
    // The subtraction is done unsigned because kMax - kMin is 2^64 - 1. With 8U = 2^29 the
    // remainder is 2^29 - 1, just short of a full cycle.
    EXPECT_EQ(xAt(early, kMax), xAt(early, kMin + static_cast<long long>(
                                                          (static_cast<unsigned long long>(kMax) -
                                                           static_cast<unsigned long long>(kMin)) % (8 * U))));
}

TEST(zeTransformSequence, TheKeySearchCacheFollowsTheTimeBothWays)
{
    zeSmartPointer<Sequence> sequence = makeSlide(Sequence::REPEAT);
    zeMatrix44f m;
    // The cache holds the index of the later key of the span last used, so 1 stands for the first
    // span, from key 0 to key 1.
    int cache = 1;
    ASSERT_TRUE(sequence->getMatrix(m, 7 * U, cache, nullptr));
    EXPECT_EQ(m.m[12], 7);
    // 7U lies between key 1 at 4U and key 2 at 8U, so the index moves to 2. The earlier time U
    // must bring it back to 1.
    EXPECT_EQ(cache, 2);
    ASSERT_TRUE(sequence->getMatrix(m, U, cache, nullptr));
    EXPECT_EQ(m.m[12], 1);
    EXPECT_EQ(cache, 1);
    ASSERT_TRUE(sequence->getMatrix(m, 7 * U, cache, nullptr));
    ASSERT_TRUE(sequence->getMatrix(m, 13 * U, cache, nullptr));
    EXPECT_EQ(m.m[12], 1) << "a wrap restarts the search";
    EXPECT_EQ(cache, 1);
    // The caller owns the cache and may pass an index outside the keys. It must be brought into
    // range before it is used, and the sample must still be right.
    for (int stale : {-5, 0, 1000})
    {
        cache = stale;
        ASSERT_TRUE(sequence->getMatrix(m, 6 * U, cache, nullptr));
        EXPECT_EQ(m.m[12], 6) << "cache " << stale;
    }
    EXPECT_EQ(xAt(sequence, 7 * U), 7);
    EXPECT_EQ(sequence->_lastTime, 2) << "the forms without a cache use the sequence's own";
    // After reset the sequence's own cache is back at the first span.
    sequence->reset();
    EXPECT_EQ(sequence->_lastTime, 1);
}

TEST(zeTransformSequence, JumpsOverManyKeysLandInTheSpanOfTheirTime)
{
    // Uneven spacing and x = key index, so a wrong span shows as a wrong x.
    std::vector<long long> times;
    // The times run 0, 1.25U, 2.5U, 3U and so on, so the spans are 1.25U, 1.25U and 0.5U long in
    // turn.
    for (int i = 0; i < 40; ++i)
        times.push_back(i * U + (i % 3) * (U / 4));
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::TRANSLATION, times);
    for (int i = 0; i < 40; ++i)
    {
        const zeVec3f x(static_cast<float>(i), 0, 0);
        sequence->setTranslation(i, &x);
    }
    // The duration ends at the last key, so no stretch after it takes part in the search.
    sequence->setDuration(times.back());
    sequence->setPlayMode(Sequence::CLAMP);
    // The same cache is used for the whole list, so each search begins at the span of the previous
    // time.
    int cache = 1;
    // Forward and backward jumps of many keys, single steps, and times exactly on keys.
    for (long long t : {30 * U + U / 2, 2 * U, times[17], times[18], times[39], U / 8, times[1], 39 * U / 2, 0LL})
    {
        // Finds the first key that is not before t, by a search of its own. The range leaves out
        // the first key and falls back to the last, so end[-1] and end[0] both exist. For t = 2U
        // the span is 1.25U to 2.5U, and the expected x is 1 + 0.75 / 1.25 = 1.6.
        const auto end = std::lower_bound(times.begin() + 1, times.end() - 1, t);
        const double expected = static_cast<double>(end - times.begin() - 1) +
                                static_cast<double>(t - end[-1]) / static_cast<double>(end[0] - end[-1]);
        zeMatrix44f m;
        ASSERT_TRUE(sequence->getMatrix(m, t, cache, nullptr));
        EXPECT_NEAR(m.m[12], expected, 1e-5) << t;
        // The cached index must name a span that holds t. Both comparisons allow equality, because
        // a time exactly on a key may be found in the span on either side.
        EXPECT_GE(t, times[static_cast<std::size_t>(cache - 1)]) << t;
        EXPECT_LE(t, times[static_cast<std::size_t>(cache)]) << t;
    }
}

TEST(zeTransformSequence, UniformKeysLieAtMultiplesOfTheSpacing)
{
    // With uniform times only the first entry counts, as the spacing. The other two stay 0, yet
    // the keys are expected at 0, 4U and 8U.
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::TRANSLATION | Sequence::QUATERNION_ROTATION, {4 * U, 0, 0});
    for (int i = 0; i < 3; ++i)
    {
        const zeVec3f x(4.0f * static_cast<float>(i), 0, 0);
        sequence->setTranslation(i, &x);
    }
    sequence->setUniformTimeState(true);
    sequence->setDuration(12 * U);
    sequence->setPlayMode(Sequence::LOOP);
    EXPECT_EQ(xAt(sequence, 2 * U), 2);
    EXPECT_EQ(xAt(sequence, 5 * U), 5);
    EXPECT_EQ(xAt(sequence, 8 * U), 8);
    // The stretch after the last computed key time, 8U, still runs to the duration of 12U, so 10U
    // is halfway from 8 back to 0.
    EXPECT_EQ(xAt(sequence, 10 * U), 4) << "back towards key 0 after the last key";
    EXPECT_EQ(xAt(sequence, 13 * U), 1);
}

TEST(zeTransformSequence, ShortSpansAndZeroDurationsGiveTheEarlierKey)
{
    // The span is 100,000 ns, less than one step of 2^18 = 262,144 ns. It holds no whole step to
    // divide by, so the earlier key is used, even in the middle.
    zeSmartPointer<Sequence> close = makeSequence(Sequence::TRANSLATION, {0, 100'000});
    const zeVec3f one(1, 0, 0);
    close->setTranslation(1, &one);
    close->setDuration(100'000);
    EXPECT_EQ(xAt(close, 50'000), 0) << "keys less than one step apart";

    zeSmartPointer<Sequence> single = makeSequence(Sequence::TRANSLATION, {5 * U});
    single->setTranslation(0, &one);
    // Derives the duration, which was not set. A single key spans no time, so the result is 0 and
    // each time below gives that key.
    single->postFileRead();
    EXPECT_EQ(single->getDuration(), 0);
    for (long long time : {kMin, 0LL, 5 * U, kMax})
        EXPECT_EQ(xAt(single, time), 1);
}

// Damaged sequences give no value (and leave the output alone) or a value between their keys.
TEST(zeTransformSequence, BadKeysGiveAClearResult)
{
    // The matrix starts with values of its own, so the comparison further down shows that a failed
    // call did not write to it.
    zeMatrix44f m = translation(9, 9, 9);
    zeSmartPointer<Sequence> empty = Sequence::_instantiateRef();
    EXPECT_FALSE(empty->getMatrix(m, 0));
    zeQuaternionf q;
    zeVec3f t;
    EXPECT_FALSE(empty->getQuaternionAndTranslation(q, t, U));
    EXPECT_EQ(m, translation(9, 9, 9));
    EXPECT_EQ(empty->getFirstFrameTime(), 0);

    zeSmartPointer<Sequence> short_ = makeSlide(Sequence::REPEAT);
    // Cuts the list behind the sequence's back: three key times but only two translations.
    // Sampling must notice this before it reads by index.
    short_->getTranslationList()->setCount(2);
    EXPECT_FALSE(short_->getMatrix(m, U)) << "fewer translations than key times";

    zeSmartPointer<Sequence> bezier = makeSlide(Sequence::REPEAT);
    bezier->setInterpolationMethod(Sequence::TRANSLATION, Sequence::BEZIER);
    // The control points were made for three keys; raising the count afterwards leaves them too
    // few.
    bezier->setKeyFrameCount(4);
    EXPECT_FALSE(bezier->getMatrix(m, U)) << "Bézier data for fewer keys";

    zeSmartPointer<Sequence> nan = makeSlide(Sequence::REPEAT);
    const zeVec3f bad(std::nanf(""), 0, std::numeric_limits<float>::infinity());
    // Key 2 ends the segment from 4U to 8U. Only samples in that segment read it, so U gives a
    // good value and 6U gives NaN.
    nan->setTranslation(2, &bad);
    EXPECT_EQ(xAt(nan, U), 1) << "segments away from the bad key are fine";
    EXPECT_TRUE(std::isnan(xAt(nan, 6 * U)));

    // The lists have a key that goes back in time, two keys at one time, and a first key that is
    // not the earliest. The x sampled may come from any span, but the fraction must stay between 0
    // and 1, and the span of length 0 must not be divided by.
    for (const std::vector<long long>& times : {std::vector<long long>{0, 8 * U, 4 * U}, {0, 4 * U, 4 * U}, {8 * U, 0, 4 * U}})
    {
        zeSmartPointer<Sequence> unsorted = makeSlide(Sequence::REPEAT);
        for (int i = 0; i < 3; ++i)
            unsorted->setTimeAsLong(i, times[static_cast<std::size_t>(i)]);
        // Starts before the first key and goes past the duration of 12U, so the wrap is tried with
        // unsorted keys too.
        for (long long time = -U; time < 14 * U; time += U / 2)
        {
            const float x = xAt(unsorted, time);
            EXPECT_TRUE(x >= 0 && x <= 8) << "keys at " << times[1] / U << ", " << times[2] / U << ", time " << time;
        }
    }

    zeSmartPointer<Sequence> both = makeSlide(Sequence::REPEAT);
    // The request is dropped as a whole. The channels stay as they were, and sampling works as
    // before.
    both->setComponentChannels(Sequence::QUATERNION_ROTATION | Sequence::EULER_ROTATION);
    EXPECT_EQ(both->getComponentChannels(), Sequence::TRANSLATION) << "both rotations at once are refused";
    EXPECT_EQ(xAt(both, U), 1);
}

TEST(zeTransformSequence, KeysAreEditedInEveryDrivenList)
{
    zeSmartPointer<Sequence> sequence = makeSlide(Sequence::CLAMP);
    sequence->setInterpolationMethod(Sequence::TRANSLATION, Sequence::BEZIER);
    // The control points are stored in pairs, those of key i at 2i and 2i + 1, so key 1 has
    // entries 2 and 3.
    sequence->setInterpolationData(1, Sequence::TRANSLATION, {1, 1, 1}, {2, 2, 2});
    // Inserting at 1 puts a copy of key 1 in front of it, in its time, translation and control
    // points alike. Entries 2 to 5 then hold the pair twice, which is why the second point is also
    // found at 5.
    sequence->insertKeyFrame(1);
    ASSERT_EQ(sequence->getKeyFrameCount(), 4);
    EXPECT_EQ(sequence->getTimeAsLong(1), 4 * U);
    EXPECT_EQ(*sequence->getTranslation(1), zeVec3f(4, 0, 0));
    EXPECT_EQ(sequence->getInterpolationDataTranslation()->get(2), zeVec3f(1, 1, 1));
    EXPECT_EQ(sequence->getInterpolationDataTranslation()->get(5), zeVec3f(2, 2, 2));
    // Removing key 0 moves the others down by one, so the copy with x = 4 becomes the first key.
    sequence->removeKeyFrame(0);
    EXPECT_EQ(sequence->getTranslationCount(), 3);
    EXPECT_EQ(*sequence->getTranslation(0), zeVec3f(4, 0, 0));
    // There are three keys, so a write to index 7 is ignored and a read gives 0. The key count
    // does not grow.
    sequence->setTimeAsLong(7, 1);
    EXPECT_EQ(sequence->getTimeAsLong(7), 0);
    EXPECT_EQ(sequence->getTranslation(-1), nullptr);
    EXPECT_EQ(sequence->getScale(0), nullptr);

    // A new channel gets one entry for each existing key, and removing it drops the list itself,
    // not just its entries.
    sequence->addScaleChannel();
    EXPECT_EQ(sequence->getScaleCount(), 3);
    sequence->removeScaleChannel();
    EXPECT_EQ(sequence->getScaleList(), nullptr);
}

TEST(zeTransformSequence, MatricesSetKeysAndBakeIntoThem)
{
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::TRANSLATION | Sequence::QUATERNION_ROTATION | Sequence::SCALE, {0, 4 * U});
    zeMatrix44f key;
    key.makeScale({2, 3, 4});
    zeMatrix44f turn;
    turn.makeRotationRadians(0.7f, {1, 2, 3});
    // The scale acts before the rotation, in the order the sequence uses for its keys, so the
    // matrix can be split into the three channels without loss. The translation is set last so
    // that it is neither scaled nor turned.
    key.multiply(key, turn);
    key.setTranslation({5, 6, 7});
    sequence->setMatrix(0, &key);
    sequence->setMatrix(1, &key);
    zeMatrix44f back;
    ASSERT_TRUE(sequence->getMatrix(0, &back));
    expectNear(back, key, 1e-5f);

    // transform rewrites the stored keys, which is possible only when no Bézier data or pivot
    // stands in the way, so this is asked first.
    ASSERT_TRUE(sequence->isTransformable());
    sequence->transform(translation(1, 0, 0));
    ASSERT_TRUE(sequence->getMatrix(1, &back));
    zeMatrix44f expected;
    // The added matrix acts after the key, so the move is not affected by the key's own scale and
    // rotation.
    expected.multiply(key, translation(1, 0, 0));
    expectNear(back, expected, 1e-5f);
}

TEST(zeTransformSequence, RotationsAreKeptOnOneHemisphereAndCompared)
{
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::QUATERNION_ROTATION, {0, U, 2 * U});
    // A quaternion and its negative are the same rotation, but blending between them would take
    // the long way round.
    const zeQuaternionf a = aboutZ(10), flipped = -aboutZ(10);
    sequence->setQuaternion(0, &a);
    sequence->setQuaternion(1, &flipped);
    sequence->setQuaternion(2, &a);
    sequence->validateKeyframes();
    EXPECT_EQ(*sequence->getQuaternion(1), a);
    // Key 1 has been negated by now. Compared with its old value, key 2 would have been flipped as
    // well and would no longer equal a.
    EXPECT_EQ(*sequence->getQuaternion(2), a) << "compared with the key before it as corrected";
    // The two keys lie 2U apart in time and still compare as equal with tolerances of 0, so their
    // times do not count here.
    EXPECT_TRUE(sequence->compareKeyFrames(0, 2, 0, 0, 0, 0));
    // The comparison goes by components and does not treat q and -q as equal: w is about 0.996 and
    // -0.996, a difference of nearly 2 against a tolerance of 1.
    EXPECT_FALSE(Sequence::compareQuaternions(a, flipped, 1));
    // The true difference is 2^64 - 1. A signed subtraction would wrap to a tiny value and wrongly
    // pass as within the tolerance.
    EXPECT_TRUE(Sequence::compareTimes(kMin, kMax, kMax) == false);
    // The difference is exactly 6, so the tolerance itself still counts as equal.
    EXPECT_TRUE(Sequence::compareTimes(-3, 3, 6));

    zeSmartPointer<Sequence> copy = makeSequence(Sequence::QUATERNION_ROTATION, {0, U, 2 * U});
    for (int i = 0; i < 3; ++i)
        copy->setQuaternion(i, &a);
    EXPECT_TRUE(sequence->compareQuaternionLists(copy, 0));
    EXPECT_TRUE(sequence->compareTimeLists(copy, 0));
    EXPECT_FALSE(sequence->compareTimeLists(sequence, 0)) << "a sequence is not compared with itself";
    EXPECT_FALSE(sequence->compareTranslationLists(copy, 0)) << "translation is not driven";
}

// Components come back within range / 131070 of what was compressed (plus float rounding).
TEST(zeTransformSequence, CompressionRestoresTheKeysWithinItsStep)
{
    zeSmartPointer<Sequence> sequence = makeSequence(Sequence::TRANSLATION | Sequence::QUATERNION_ROTATION | Sequence::SCALE,
                                                     {0, U, 2 * U, 3 * U});
    std::vector<zeVec3f> translations;
    std::vector<zeQuaternionf> rotations;
    for (int i = 0; i < 4; ++i)
    {
        translations.push_back({-100.0f + 37.3f * static_cast<float>(i), 0.1f * static_cast<float>(i), 50});
        rotations.push_back(aboutZ(25.0f * static_cast<float>(i)));
        const zeVec3f scale(1 + 0.5f * static_cast<float>(i), 1, 1);
        sequence->setTranslation(i, &translations.back());
        sequence->setQuaternion(i, &rotations.back());
        sequence->setScale(i, &scale);
    }
    // With true the plain keys are released once they are packed. The second call must fail, since
    // the sequence is already compressed.
    ASSERT_TRUE(sequence->compress(true));
    EXPECT_FALSE(sequence->compress(true));
    EXPECT_EQ(sequence->getTranslationCount(), 0);
    zeMatrix44f m;
    EXPECT_FALSE(sequence->getMatrix(m, U)) << "released keys must be uncompressed first";
    const zeCompressedTransformSequence1_5Data* data = sequence->getCompressedData();
    // Four keys give 4 * 3 = 12 translation values and 4 * 4 = 16 quaternion values. The times
    // were not packed and stay in the sequence, so their list is null.
    EXPECT_EQ(data->getCompressedTranslationList()->getCount(), 12);
    EXPECT_EQ(data->getCompressedQuatList()->getCount(), 16);
    EXPECT_EQ(data->getCompressedTimeList(), nullptr);

    // 131070 is 2 * 65535, so the bound is half of one step when the range is divided into 65535.
    // The range is read now because uncompress(true) releases the payload that data points to.
    const float translationStep = data->_translationRange / 131070 + 1e-4f;
    ASSERT_TRUE(sequence->uncompress(true));
    EXPECT_FALSE(sequence->compressed()) << "the payload is released";
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Sequence::compareTranslations(*sequence->getTranslation(i), translations[static_cast<std::size_t>(i)],
                                                  translationStep));
        const zeQuaternionf& q = *sequence->getQuaternion(i);
        const zeQuaternionf& r = rotations[static_cast<std::size_t>(i)];
        // Quaternion components lie between -1 and 1, a range of 2, so their half step is 2 /
        // 131070.
        for (float difference : {q.x - r.x, q.y - r.y, q.z - r.z, q.w - r.w})
            EXPECT_LE(std::fabs(difference), 2.0f / 131070 + 1e-6f);
    }
    EXPECT_FALSE(sequence->uncompress(true));
}

TEST(zeTransformSequence, APayloadWhoseCountsDisagreeIsRefused)
{
    zeSmartPointer<Sequence> sequence = makeSlide(Sequence::REPEAT);
    ASSERT_TRUE(sequence->compress(true));
    zeCompressedTransformSequence1_5Data* data = sequence->getCompressedData();
    // Three keys need 3 * 3 = 9 values, so 8 cannot be a whole payload.
    data->getCompressedTranslationList()->setCount(8);
    EXPECT_FALSE(sequence->uncompress(true));
    EXPECT_TRUE(sequence->compressed()) << "nothing changed";
    // The count is put right again, so the infinite range on the next line is the only thing left
    // to refuse.
    data->getCompressedTranslationList()->setCount(9);
    data->_translationRange = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(sequence->uncompress(true));
    data->_translationRange = 8;
    // The range is valid again, but five keys would need 15 values and the payload has 9.
    sequence->setKeyFrameCount(5);
    EXPECT_FALSE(sequence->uncompress(false)) << "more keys than the payload holds";
    // Releasing empties the lists but keeps the objects, so a count can still be read from them.
    data->releaseCompressedData();
    EXPECT_EQ(data->getCompressedTranslationList()->getCount(), 0);
    // With no keys an empty payload would match, so only the list set to null on the next line can
    // cause the refusal.
    sequence->setKeyFrameCount(0);
    data->_compressedTranslationList = nullptr;
    EXPECT_FALSE(sequence->uncompress(false)) << "a driven channel without its payload";
}

TEST(zeTransformSequence, FilesKeepTheKeysAndDeriveTheDuration)
{
    zeSmartPointer<Sequence> sequence = makeSlide(Sequence::LOOP);
    // Sets the field directly to the value for an unknown duration. Reading then derives 8U, the
    // time of the last key, and not the 12U given by makeSlide.
    sequence->_animationDuration = -1;
    zeSmartPointer<Core::zeObject> object = saveAndRead(sequence);
    auto* read = Sequence::dynamicCast(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getDuration(), 8 * U);
    EXPECT_EQ(read->getPlayMode(), Sequence::LOOP);
    EXPECT_EQ(xAt(read, 3 * U), 3);
    EXPECT_EQ(read->_timeList.get(), nullptr);
}

/// Written in place of zeTransformSequence (a name of the same length) to make older data.
class zeTestTransformSeqn : public Core::zeObject
{
    ZE_OBJECT(zeTestTransformSeqn, Core::zeObject)

public:
// Each entry gives the type, name and initial value of a field. The member gets a leading
// underscore, as in _timeList below.
#define zeTestTransformSeqn_FIELDS(FIELD)                                                               \
    FIELD(zeSmartPointer<Math::zeVec3fList>, xlateList, .construct())                                   \
    FIELD(zeSmartPointer<Core::zeDoubleList>, timeList, .construct())                                   \
    FIELD(double, startTime, .def(-1.0))
    ZE_FIELDS(zeTestTransformSeqn)
};
ZE_DEFINE_OBJECT(zeTestTransformSeqn, Math::zeVec3fList, Core::zeDoubleList)
ZE_DEFINE_FIELDS(zeTestTransformSeqn)

TEST(zeTransformSequence, OlderDataIsReadWithItsTimesInSeconds)
{
    zeSmartPointer<zeTestTransformSeqn> old = zeTestTransformSeqn::_instantiateRef();
    old->_timeList->append(0.0);
    old->_timeList->append(0.5);
    old->_xlateList->append({0, 0, 0});
    old->_xlateList->append({2, 0, 0});
    // The start time becomes the key frame offset: 2.0 seconds is 2,000,000,000 ns. In the same
    // way the key at 0.5 seconds moves to 500,000,000 ns, which is also the derived duration.
    old->_startTime = 2.0;
    zeSmartPointer<Core::zeObject> read = saveAsAndRead(old, "zeTransformSequence");
    auto* current = Sequence::dynamicCast(read.get());
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->getKeyFrameCount(), 2);
    EXPECT_EQ(current->getTimeAsLong(1), 500'000'000);
    EXPECT_EQ(current->getKeyFrameTimeOffset(), 2'000'000'000);
    EXPECT_EQ(current->getDuration(), 500'000'000);
    // The old list is emptied once its times have been converted, so the sequence keeps a single
    // set of key times.
    EXPECT_EQ(current->_timeList->getCount(), 0);
}

// The rendering traversal updates a driven transform with its own time, frame after frame.
TEST(zeTransformSequence, ATransformPlaysOnTheTraversalsTime)
{
    zeSmartPointer<zeCommonTraversal> traversal = zeCommonTraversal::_instantiateRef();
    zeSmartPointer<Gfx::zeRecordingVisualContext> context = Gfx::zeRecordingVisualContext::_instantiateRef();
    traversal->setVisualContext(context);
    // Lets the test set the time itself, so the result does not depend on a clock.
    traversal->setUserTimeState(true);
    zeSmartPointer<zeTransform> transform = zeTransform::_instantiateRef();
    transform->setTransformSource(makeSlide(Sequence::BOUNCE));
    transform->appendChild(makeGeometry({makeTriangles(1)}));
    // With BOUNCE the time 21U maps to 24 - 21 = 3U. The last entry goes back from 21U to 2U, so
    // the transform must also follow a time that runs backward.
    for (const auto& [time, x] : {std::pair{U, 1.0f}, {6 * U, 6.0f}, {21 * U, 3.0f}, {2 * U, 2.0f}})
    {
        traversal->setTimeAsLong(time);
        // Each pass is one whole frame: set the time, apply, take the output, then reset so that
        // the next frame starts afresh. The matrix is read after the reset because it is kept in
        // the transform and not in the traversal.
        traversal->apply(transform);
        traversal->getOutput();
        traversal->reset();
        EXPECT_EQ(*transform->getMatrix(), translation(x, 0, 0)) << "at " << time / U << " U";
    }
}

} // namespace zeTransformSequenceTest
