/*
 * Encodes bone motion into one stream and checks what is sampled from it against the keys it came
 * from. An animation source maps a requested time through its play mode, remembers that mapping
 * and decodes one track of the stream at the mapped time. Transform sources stand between an
 * animation's tracks and that source, each passing on its own track number. The last tests cover
 * the pool that hands out decoding contexts by track count and keeps those in use at the front of
 * its list.
 */
#include <zesg/sg/animation/zeEnbayaAnimationSource.h>

#include <zesg/platform/core/zeRegistry.h>
#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/animation/zeAnimation.h>
#include <zesg/sg/animation/zeAnimationTrack.h>
#include <zesg/sg/animation/zeCompressedAnimationSequenceQS.h>
#include <zesg/sg/animation/zeEnbayaContextPool.h>
#include <zesg/sg/animation/zeEnbayaTransformSource.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#include "tests/sg/support/zeTestHierarchy.h"
#include "tests/support/zeSkeletonMotion.h"
#include "tests/support/zeWarningCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using Math::zeMatrix44f;
using Math::zeQuaternionf;
using Math::zeVec3f;
using Source = zeEnbayaAnimationSource;

namespace zeEnbayaAnimationSourceTest {

// Sample times are whole nanoseconds in a long long, while the mapped times and the frame interval
// are float seconds.
constexpr long long kSecond = 1'000'000'000;

// Takes unit quaternions and treats q and -q as equal by flipping b when the dot product is
// negative. The chord between them is 2 * sin(angle / 4), hence the factor 4. For a turn of 90
// degrees against the identity the chord is 0.765, asin(0.383) is 22.5 degrees, and four times
// that is 90. The min() keeps rounding from pushing the argument of asin above 1.
double degreesBetween(const zeQuaternionf& a, const zeQuaternionf& b)
{
    // From the chord between the two (on one hemisphere): acos of the dot product loses the
    // small angles to rounding.
    const double sign = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                                static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w < 0.0 ? -1.0 : 1.0;
    const double dx = a.x - sign * b.x, dy = a.y - sign * b.y, dz = a.z - sign * b.z, dw = a.w - sign * b.w;
    return 4.0 * std::asin(std::min(std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw) / 2.0, 1.0)) * 180.0 / 3.141592653589793;
}

/// A source of a two-track, 2-second stream (61 frames) of the walking figure's first bones.
zeSmartPointer<Source> makeSource(Qel::Test::zeSkeletonMotion* keep = nullptr)
{
    // The stream gets 24 tracks, numbered 0 to 23. Its 61 frames at 30 per second span 60
    // intervals, which makes the 2 seconds the tests rely on.
    Qel::Test::zeSkeletonMotion motion = Qel::Test::makeWalkingFigure(24, 61, 9);
    std::vector<std::uint8_t> bytes;
    // EXPECT is used because the ASSERT macros return without a value on failure, which a function
    // that returns a pointer cannot do.
    EXPECT_TRUE(zeEnbayaEncode(motion.keys, {}, bytes));
    zeSmartPointer<Source> source = Source::_instantiateRef();
    EXPECT_TRUE(source->setStream(bytes.data(), bytes.size()));
    // The motion is moved out only after encoding, which still reads its keys.
    if (keep != nullptr)
        *keep = std::move(motion);
    return source;
}

/// Nanoseconds whose scaled time (2^18 ns steps) is exactly `seconds` in steps.
long long nanosecondsOf(double seconds)
{
    // The result is the nearest multiple of 2^18 ns, not the exact time. One second is 3814.7
    // steps, so it becomes 3815 steps or 1000079360 ns.
    return static_cast<long long>(std::llround(seconds / 0.000262144)) << 18;
}

TEST(zeEnbayaAnimationSourceTest, PlayModesMapTimesIntoTheDuration)
{
    struct Case
    {
        Source::PLAY_MODE mode;
        float seconds;
        float mapped;
    };
    // With a duration of 2, BOUNCE folds 3 back to 4 - 3 = 1 and runs forwards again at 5, which
    // is 5 - 4 = 1. REPEAT takes 2.5 to 0.5 but sends a negative time to 0 instead of wrapping it.
    // A mode outside the enumeration also gives 0.
    const Case cases[] = {
        {Source::CLAMP, 3.0f, 2.0f},  {Source::CLAMP, -1.0f, 0.0f},  {Source::CLAMP, 1.5f, 1.5f},
        {Source::BOUNCE, 1.0f, 1.0f}, {Source::BOUNCE, 3.0f, 1.0f},  {Source::BOUNCE, 5.0f, 1.0f},
        {Source::BOUNCE, 2.5f, 1.5f}, {Source::REPEAT, -1.0f, 0.0f}, {Source::REPEAT, 2.5f, 0.5f},
        {Source::LOOP, 4.25f, 0.25f}, {static_cast<Source::PLAY_MODE>(9), 1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Source::mapTime(c.seconds, 2.0f, c.mode), c.mapped, 1e-5f) << c.mode << " " << c.seconds;
}

TEST(zeEnbayaAnimationSourceTest, SamplesTheKeysItWasMadeFromAndMapsOneTimeOnce)
{
    Qel::Test::zeSkeletonMotion motion;
    zeSmartPointer<Source> source = makeSource(&motion);
    EXPECT_EQ(source->getLastFrameTime(), 2 * kSecond);
    for (int frame : {0, 7, 30, 60})
    {
        // Frame 7 gives 233333333 + 1000 ns. The added microsecond is tiny against a frame
        // interval of 33.3 ms, so the sampled pose still matches the key within the tolerances
        // below.
        const long long time = static_cast<long long>(std::llround(frame * kSecond / 30.0)) + 1000;
        zeQuaternionf q;
        zeVec3f t;
        ASSERT_TRUE(source->getQuaternionAndTranslation(q, t, time, 3));
        // The absolute value accepts either sign of the quaternion, since q and -q describe the
        // same rotation.
        EXPECT_GT(std::fabs(q.dot(motion.key(3, frame).rotation)), 1.0f - 1e-6f) << frame;
        EXPECT_LT((t - motion.key(3, frame).translation).length(), 1e-4f) << frame;
        zeMatrix44f m;
        ASSERT_TRUE(source->getMatrix(m, time, 0));
        EXPECT_NEAR(m.m[13], motion.key(0, frame).translation.y, 1e-4f);
    }
    // The same request maps through the remembered time, whatever it holds.
    const long long time = nanosecondsOf(1.0);
    zeQuaternionf atOne, again;
    zeVec3f t;
    ASSERT_TRUE(source->getQuaternion(atOne, time, 5));
    // This overwrites the mapped time but leaves the remembered request alone. As the next call
    // asks for the same nanosecond, it skips the mapping and samples at 0, so the second result
    // matches frame 0 while the first is more than a degree away.
    source->_lastUpdateTimef = 0.0f;
    ASSERT_TRUE(source->getQuaternionAndTranslation(again, t, time, 5));
    EXPECT_GT(degreesBetween(atOne, motion.key(5, 0).rotation), 1.0);
    EXPECT_LT(degreesBetween(again, motion.key(5, 0).rotation), 0.01);
    // Track 24 is the first one past the end of the stream. The request fails even though its time
    // is the remembered one.
    EXPECT_FALSE(source->getQuaternion(again, time, 24));
}

TEST(zeEnbayaAnimationSourceTest, InterpolationMethodsFollowTheChannelRules)
{
    zeSmartPointer<Source> source = Source::_instantiateRef();
    EXPECT_EQ(source->getInterpolationMethod(Source::TRANSLATION), Source::LINEAR);
    EXPECT_EQ(source->getInterpolationMethod(Source::QUATERNION_ROTATION), Source::SLERP);
    // -1 stands for a channel that is not driven, and scale is not driven by default.
    EXPECT_EQ(source->getInterpolationMethod(Source::SCALE), -1);
    // A method that does not suit the channel is dropped and the earlier one stays: rotation
    // refuses BEZIER and translation refuses SLERP. Rotation does accept LINEAR.
    source->setInterpolationMethod(Source::QUATERNION_ROTATION, Source::BEZIER);
    EXPECT_EQ(source->getInterpolationMethod(Source::QUATERNION_ROTATION), Source::SLERP);
    source->setInterpolationMethod(Source::TRANSLATION, Source::SLERP);
    EXPECT_EQ(source->getInterpolationMethod(Source::TRANSLATION), Source::LINEAR);
    source->setInterpolationMethod(Source::QUATERNION_ROTATION, Source::LINEAR);
    EXPECT_EQ(source->getInterpolationMethod(Source::QUATERNION_ROTATION), Source::LINEAR);
    source->setInterpolationMethod(Source::SCALE, Source::NONE);
    // The getter would return -1 for scale in either case, so the stored entry is read directly to
    // show that setting a channel that is not driven changes nothing.
    EXPECT_EQ(source->_interpolationMethod[2], Source::LINEAR);
    // Driving Euler rotation in place of quaternion rotation makes the quaternion channel report
    // -1. Scale is driven from here on, so the same call that was dropped above now takes effect.
    source->setDrivenChannels(Source::TRANSLATION | Source::EULER_ROTATION | Source::SCALE);
    EXPECT_EQ(source->getInterpolationMethod(Source::EULER_ROTATION), Source::LINEAR);
    EXPECT_EQ(source->getInterpolationMethod(Source::QUATERNION_ROTATION), -1);
    source->setInterpolationMethod(Source::SCALE, Source::NONE);
    EXPECT_EQ(source->getInterpolationMethod(Source::SCALE), Source::NONE);
    EXPECT_EQ(source->getInterpolationMethod(static_cast<Source::DRIVEN_CHANNEL>(9)), -1);

    // NONE holds the later key, LINEAR blends: halfway between frames 0 and 1.
    Qel::Test::zeSkeletonMotion motion;
    source = makeSource(&motion);
    // A frame lasts a thirtieth of a second, so a sixtieth is the middle of the first interval,
    // where holding a key and blending two keys give clearly different results.
    const long long halfway = kSecond / 60;
    zeQuaternionf q;
    zeVec3f t;
    source->setInterpolationMethod(Source::TRANSLATION, Source::NONE);
    source->setInterpolationMethod(Source::QUATERNION_ROTATION, Source::NONE);
    ASSERT_TRUE(source->getQuaternionAndTranslation(q, t, halfway, 0));
    EXPECT_NEAR(t.z, motion.key(0, 1).translation.z, 1e-4f);
    EXPECT_GT(std::fabs(q.dot(motion.key(0, 1).rotation)), 1.0f - 1e-6f);
    source->setInterpolationMethod(Source::TRANSLATION, Source::LINEAR);
    ASSERT_TRUE(source->getQuaternionAndTranslation(q, t, halfway + 1, 0));
    // The tolerance is wider than for held keys because times are mapped in steps of 2^18 ns,
    // almost 0.8 percent of a frame interval, so the blend is only close to one half.
    EXPECT_NEAR(t.z, (motion.key(0, 0).translation.z + motion.key(0, 1).translation.z) / 2, 1e-3f);
}

TEST(zeEnbayaAnimationSourceTest, DamagedStreamIsReportedOnceAndSamplesNothing)
{
    Qel::Test::zeWarningCollector warnings;
    zeSmartPointer<Source> source = Source::_instantiateRef();
    const std::uint8_t junk[64] = {'Z', 'E', 'A', 'S', 1};
    // The stream is refused here, and this is where the one warning may come from. The six
    // sampling calls that follow must fail without adding another.
    EXPECT_FALSE(source->setStream(junk, sizeof junk));
    zeQuaternionf q(0.5f, 0.5f, 0.5f, 0.5f);
    zeVec3f t(7, 7, 7);
    zeMatrix44f m;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(source->getQuaternionAndTranslation(q, t, i * kSecond, 0));
        EXPECT_FALSE(source->getMatrix(m, i * kSecond, 0));
    }
    // The outputs were filled with recognisable values beforehand, so a failed sample that still
    // wrote to them would be noticed.
    EXPECT_EQ(q, zeQuaternionf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(t, zeVec3f(7, 7, 7));
    EXPECT_EQ(source->getLastFrameTime(), 0);
    EXPECT_EQ(warnings.warnings.size(), 1u) << warnings.first();

    // A source without a stream says nothing.
    zeSmartPointer<Source> empty = Source::_instantiateRef();
    EXPECT_FALSE(empty->getQuaternion(q, 0, 0));
    EXPECT_EQ(warnings.warnings.size(), 1u);

    // Damaged bytes copied over a sound stream of the same size are checked before they are
    // decoded, though they may land in the same block.
    zeSmartPointer<Source> sound = makeSource();
    std::vector<std::uint8_t> bytes(sound->_enbayaAnimationStream.begin(), sound->_enbayaAnimationStream.end());
    // One byte changes and the length stays the same, so a check that compared only sizes or block
    // addresses would take this for the stream already accepted.
    bytes[48 + 24 * 44 + 3] = 0x1F;
    zeSmartPointer<Source> damaged = Source::_instantiateRef();
    EXPECT_FALSE(damaged->setStream(bytes.data(), bytes.size()));
    // Sampling before the copy makes the source accept and decode its original stream. The copy
    // must then discard that acceptance, or the next sample would decode the damaged bytes
    // unchecked.
    ASSERT_TRUE(sound->getQuaternion(q, kSecond, 0));
    // The copy itself succeeds even though the stream is damaged. The damage is found at the next
    // sample.
    ASSERT_EQ(sound->copy(damaged.get(), Core::kZECopyDeep), kSuccess);
    EXPECT_FALSE(sound->getQuaternion(q, kSecond, 0));
    // The three warnings are the junk stream, the damaged stream given to setStream(), and the
    // damaged stream met again after the copy.
    EXPECT_EQ(warnings.warnings.size(), 3u);
}

// An animation of keyframe and quantised tracks at uneven key times, stored as a stream: its
// tracks' new sources play it back within the bound, and so does a copy read from a file.
TEST(zeEnbayaAnimationSourceTest, AnimationStoredAsAStreamPlaysBackThroughTransformSources)
{
    zeSmartPointer<zeAnimation> animation = zeAnimation::_instantiateRef();
    zeSmartPointer<Qel::Test::zeTestHierarchy> hierarchy = Qel::Test::makeHierarchy({{"root", -1}, {"arm", 0}, {"hand", 1}});
    // Key times in steps of 2^23 ns, which the quantised track keeps exactly, and sample times in
    // steps of 2^18 ns, which the stream's time mapping keeps exactly.
    constexpr long long kUnit = 1LL << 23;
    constexpr long long kEnd = 120 * kUnit;
    // The 120 units are 3840 steps of 2^18 ns, so sampling every 77 steps gives 50 times. A frame
    // is 192 steps, which shares no factor with 77, so after time 0 no sample falls on a frame and
    // the blending is tested throughout.
    constexpr long long kSampleStep = 77LL << 18;
    // The gaps of 12, 18, 30 and 60 units have 6 as their largest common divisor, so frames 6
    // units apart are the widest spacing that meets all the keys.
    const long long times[] = {0, 12 * kUnit, 30 * kUnit, 60 * kUnit, kEnd};
    std::vector<zeSmartPointer<zeTransformSequence1_5>> keyframes;
    for (const char* name : {"root", "arm", "hand"})
    {
        zeSmartPointer<zeTransformSequence1_5> sequence = zeTransformSequence1_5::_instantiateRef();
        sequence->setKeyFrameCount(5);
        for (int k = 0; k < 5; ++k)
        {
            zeQuaternionf q(0.1f * k, 0.05f * k, 0.0f, 1.0f);
            q.normalize();
            const zeVec3f t(0.0f, 0.3f, 0.01f * k);
            sequence->setTimeAsLong(k, times[k]);
            sequence->setQuaternion(k, &q);
            sequence->setTranslation(k, &t);
        }
        sequence->setDuration(kEnd);
        keyframes.push_back(sequence);
        zeSmartPointer<zeAnimationTrack> track = zeAnimationTrack::_instantiateRef();
        track->setName(name);
        if (std::string(name) == "hand")
        {
            // One of the three tracks is quantised, so the encoder has to sample both kinds of
            // source, and the reference poses for this track already contain the quantisation
            // error.
            zeSmartPointer<zeCompressedAnimationSequenceQS> quantised = zeCompressedAnimationSequenceQS::_instantiateRef();
            ASSERT_TRUE(quantised->configure(sequence.get()));
            track->setSource(quantised.get());
        }
        else
            track->setSource(sequence.get());
        animation->addTrack(track.get(), true);
    }
    // Reference poses before the sources are replaced.
    std::vector<std::pair<zeQuaternionf, zeVec3f>> expected;
    // The poses are stored time by time and, within a time, track by track. The playback loop
    // below advances its index in the same order, so the two loops must stay alike.
    for (long long time = 0; time <= kEnd; time += kSampleStep)
        for (int t = 0; t < 3; ++t)
        {
            zeQuaternionf q;
            zeVec3f v;
            int cache = 1;
            animation->getAnimationTrack(t)->getSource()->getQuaternionAndTranslation(q, v, time, cache, nullptr);
            expected.emplace_back(q, v);
        }
    zeSmartPointer<Source> stream = Source::_instantiateRef();
    ASSERT_TRUE(stream->encode(animation.get(), hierarchy.get(), {}));
    // After this call the tracks no longer use their keyframe sequences, so the reference poses
    // have to be complete before it.
    ASSERT_TRUE(stream->replaceSources(animation.get()));
    // Keys 12 units apart would put the key at 30 units between frames: the frames come closer
    // until every key lies on them.
    EXPECT_FLOAT_EQ(stream->getStream().getFrameInterval(), static_cast<float>(6 * kUnit * 1e-9));

    Core::zeZEBContents contents;
    // The animation is written after its sources were replaced, so the file holds the stream and
    // not the original keys.
    contents.entries.push_back({Core::zeStringRef("walk"), animation.get()});
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Core::zeZEBWriter().writeToMemory(contents, bytes), kSuccess);
    zeArkRegisterForZEBFiles();
    Core::zeZEBContents read;
    Core::zeZEBReader reader;
    ASSERT_EQ(reader.readFromMemory(bytes.data(), bytes.size(), "walk.zeb", read), kSuccess) << reader.getError();
    auto* loaded = zeAnimation::dynamicCast(read.entries.at(0).object.get());
    ASSERT_NE(loaded, nullptr);

    // The index starts again at 0 for each animation, so the one in memory and the one read back
    // are compared with the same reference poses.
    for (zeAnimation* played : {animation.get(), loaded})
    {
        std::size_t i = 0;
        for (long long time = 0; time <= kEnd; time += kSampleStep)
            for (int t = 0; t < 3; ++t, ++i)
            {
                auto* source = zeEnbayaTransformSource::dynamicCast(played->getAnimationTrack(t)->getSource());
                ASSERT_NE(source, nullptr);
                EXPECT_EQ(source->getTrackId(), t);
                // The frame interval is a float in seconds, and near one second neighbouring
                // floats are about 119 ns apart. The end time is therefore compared within 1000 ns
                // and not for equality.
                EXPECT_NEAR(static_cast<double>(source->getLastFrameTime()), static_cast<double>(kEnd), 1e3);
                zeQuaternionf q;
                zeVec3f v;
                int cache = 1;
                ASSERT_TRUE(source->getQuaternionAndTranslation(q, v, time, cache, nullptr));
                // Sequences quantised to 16 bits stay a few 1e-5 away; the stream adds its bound.
                EXPECT_LT(degreesBetween(q, expected[i].first), 0.01) << time << " " << t;
                EXPECT_LT((v - expected[i].second).length(), 2e-4f) << time << " " << t;
            }
    }
}

TEST(zeEnbayaAnimationSourceTest, TransformSourceWithoutAnimationSourceSamplesNothing)
{
    zeSmartPointer<zeEnbayaTransformSource> source = zeEnbayaTransformSource::_instantiateRef();
    // A track number of -1 marks a source not yet tied to a stream. Sampling it returns false, and
    // its last frame time is 0.
    EXPECT_EQ(source->getTrackId(), -1);
    zeMatrix44f m;
    zeQuaternionf q;
    EXPECT_FALSE(source->getMatrix(m, 0));
    EXPECT_FALSE(source->getQuaternion(q, 0));
    EXPECT_EQ(source->getLastFrameTime(), 0);
}

// ---- the context pool -------------------------------------------------------------------------

TEST(zeEnbayaContextPoolTest, HandedOutContextsStayAtTheFront)
{
    zeSmartPointer<zeEnbayaContextPool> pool = zeEnbayaContextPool::_instantiateRef();
    // A track count without a pool is reported as -1, which keeps it distinct from a pool that
    // exists but holds no contexts.
    EXPECT_EQ(pool->getPoolIndex(20), -1);
    EXPECT_EQ(pool->getCapacity(20), -1);
    zeEnbayaContext* contexts[3];
    for (zeEnbayaContext*& context : contexts)
    {
        context = pool->allocate(20);
        ASSERT_NE(context, nullptr);
        // A new context belongs to no stream yet, which -1 expresses. Its track area is sized by
        // the track count: 20 tracks take 20 * 96 = 1920 bytes.
        EXPECT_EQ(context->streamIdentity, -1);
        EXPECT_EQ(context->trackAreaBytes, 20u * 96u);
    }
    EXPECT_EQ(pool->getCapacity(20), 3);
    EXPECT_EQ(pool->getAllocatedCount(20), 3);
    // Returning a context swaps it with the last one in use and lowers the count. The list goes
    // from 0, 1, 2 to 2, 1, 0 with two in use, so the free context sits just behind them.
    pool->deallocate(contexts[0], 20);
    EXPECT_EQ(pool->getAllocatedCount(20), 2);
    Core::zePointerList* list = pool->_poolList->get(pool->getPoolIndex(20));
    EXPECT_EQ(list->get(0), contexts[2]);
    EXPECT_EQ(list->get(1), contexts[1]);
    EXPECT_EQ(list->get(2), contexts[0]);
    // Returning the same context twice must not lower the count again, or a context still in use
    // would be handed out a second time. The next allocate() takes the first free entry, which is
    // this one.
    pool->deallocate(contexts[0], 20);
    EXPECT_EQ(pool->getAllocatedCount(20), 2);
    EXPECT_EQ(pool->allocate(20), contexts[0]);

    // Shrinking frees only free contexts; growing prepares new ones.
    pool->deallocate(contexts[1], 20);
    // Two contexts are still in use, so a requested capacity of 0 removes just the free one and
    // stops at 2. Asking for 5 then adds three free ones without changing the number in use.
    pool->setCapacity(20, 0);
    EXPECT_EQ(pool->getCapacity(20), 2);
    pool->setCapacity(20, 5);
    EXPECT_EQ(pool->getCapacity(20), 5);
    EXPECT_EQ(pool->getAllocatedCount(20), 2);
    // Appending a pool for a track count that already has one must not add a second, so the index
    // stays 0.
    pool->appendPool(20);
    EXPECT_EQ(pool->getPoolIndex(20), 0);
}

TEST(zeEnbayaContextPoolTest, CapacitiesComeFromTheRegistry)
{
    zeSmartPointer<Core::zeRegistry> registry = Core::zeRegistry::_instantiateRef();
    // The track count is the rest of the key after the prefix and must be a plain number, which
    // rules out -3 and 8x. The value must be a number that is not negative, which rules out -1 and
    // many. The last key has another prefix.
    const char* text = "[SceneGraph]\n"
                       "enbayaContextPool30 = 4\n"
                       "enbayaContextPool12 = 2\n"
                       "enbayaContextPool-3 = 2\n"
                       "enbayaContextPool7 = -1\n"
                       "enbayaContextPool8x = 2\n"
                       "enbayaContextPool9 = many\n"
                       "otherPool5 = 1\n";
    ASSERT_EQ(registry->loadFromText(text, "test.ini"), kSuccess);
    zeSmartPointer<zeEnbayaContextPool> pool = zeEnbayaContextPool::_instantiateRef();
    pool->setCapacityFromRegistry(registry.get());
    // A null registry is accepted and leaves the capacities read before as they were.
    pool->setCapacityFromRegistry(nullptr);
    EXPECT_EQ(pool->getCapacity(30), 4);
    EXPECT_EQ(pool->getCapacity(12), 2);
    // The contexts are prepared in advance but none is handed out, so the capacity is 4 and the
    // number in use stays 0.
    EXPECT_EQ(pool->getAllocatedCount(30), 0);
    // Includes 3, so that a parser which skipped the minus sign in the key would be caught.
    for (unsigned other : {3u, 7u, 8u, 9u, 5u})
        EXPECT_EQ(pool->getPoolIndex(other), -1) << other;
}

} // namespace zeEnbayaAnimationSourceTest
