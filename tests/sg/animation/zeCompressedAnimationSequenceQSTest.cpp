/*
 * Packs random or hand-made keyframe sequences into 16-bit quantised ones with configure() and
 * checks that both give the same poses, within an error computed from the packed base and step. A
 * sequence goes from keys to time, translation and quaternion codes, and sampling maps a time
 * through the play mode, finds the two keys around it and blends their decoded values. One group
 * of cases needs the derived class, which also stores Bezier control points. Others edit the code
 * lists directly, because sampling has to detect a payload that configure() would never have
 * produced. The last one writes a sequence to memory and samples what is read back.
 */
#include <zesg/sg/animation/zeCompressedAnimationSequenceQS.h>

#include <zesg/platform/core/zeZEBReader.h>
#include <zesg/platform/core/zeZEBWriter.h>
#include <zesg/sg/animation/zeCompressedBezierAnimationSequenceQS.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/frame/zeSgLibrary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using Math::zeMatrix44f;
using Math::zeQuaternionf;
using Math::zeVec3f;
using QS = zeCompressedAnimationSequenceQS;
using BezierQS = zeCompressedBezierAnimationSequenceQS;
using Keyframes = zeTransformSequence1_5;

namespace zeCompressedAnimationSequenceQSTest {

/// Four time units of 2^23 ns (about 33.6 ms): key times that the time codes hold exactly.
constexpr long long kKeyStep = 4LL << 23;
// The last key lies at 60 * kKeyStep, which is time code 240. That is far below the largest code,
// 32767, so no key time is cut off.
constexpr int kKeys = 61;

/// The decoding bound the header states, for a list with `base` and range `step` × 65535.
float boundOf(float base, float step)
{
    // The step is the range divided by 65535, so range / 131070 is half a step, the largest
    // rounding error. The second term allows for float rounding in base + code * step. With a base
    // of -50 and a range of 100 this gives about 7.6e-4 + 0.7e-4 = 8.3e-4.
    const float range = step * 65535.0f;
    return range / 131070.0f + std::ldexp(std::fabs(base) + range, -21);
}

/// A keyframe sequence of kKeys random keys (translation in ±50, unit quaternions), one every
/// kKeyStep, with the given methods.
zeSmartPointer<Keyframes> makeRandomKeys(unsigned seed, Keyframes::INTERPOLATION_METHOD translationMethod,
                                         Keyframes::PLAY_MODE mode)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> position(-50.0f, 50.0f);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    zeSmartPointer<Keyframes> keys = Keyframes::_instantiateRef();
    keys->setComponentChannels(Keyframes::TRANSLATION | Keyframes::QUATERNION_ROTATION);
    keys->setKeyFrameCount(kKeys);
    for (int i = 0; i < kKeys; ++i)
    {
        const zeVec3f t(position(random), position(random), position(random));
        zeQuaternionf q(component(random), component(random), component(random), component(random));
        // The components are drawn independently, so their length is arbitrary. Slerp needs unit
        // quaternions, and scaling to length 1 also keeps the components within -1 and 1, the
        // range the rotation bound is computed from.
        q.normalize();
        keys->setTimeAsLong(i, i * kKeyStep);
        keys->setTranslation(i, &t);
        keys->setQuaternion(i, &q);
    }
    keys->validateKeyframes();
    keys->setInterpolationMethod(Keyframes::TRANSLATION, translationMethod);
    if (translationMethod == Keyframes::BEZIER)
        for (int i = 0; i < kKeys; ++i)
            keys->setInterpolationData(i, Keyframes::TRANSLATION, {position(random), position(random), position(random)},
                                       {position(random), position(random), position(random)});
    // The duration ends one key step after the last key, at 61 steps against 60. Sampling
    // therefore also meets the stretch between the last key and the end of the cycle.
    keys->setDuration(static_cast<unsigned long long>(kKeys) * kKeyStep);
    keys->setPlayMode(mode);
    return keys;
}

float distance(const zeVec3f& a, const zeVec3f& b)
{
    // The largest difference in one component is taken, not the length of the difference, because
    // x, y and z are quantised separately and boundOf() limits one component.
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

float distance(const zeQuaternionf& a, const zeQuaternionf& b)
{
    // The sign is not folded: q and -q are the same rotation but count as far apart here. The
    // packed sequence must therefore return the same sign as the keyframes, not just the same
    // rotation.
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z), std::fabs(a.w - b.w)});
}

TEST(zeCompressedAnimationSequenceQSTest, TimeCodes)
{
    struct Case
    {
        long long time;
        std::uint16_t code;
        long long decoded;
    };
    // A code holds the magnitude in units of 2^23 ns, rounded towards zero, with the top bit as
    // the sign. One second is 119.2 units, so it becomes 119 and decodes to 119 * 8388608 =
    // 998244352. The smallest long long has no positive counterpart, so its magnitude cannot be
    // found by plain negation.
    const Case cases[] = {
        {0, 0, 0},
        {1'000'000'000, 119, 998'244'352},
        {-1'000'000'000, 0x8000 | 119, -998'244'352},
        {8'388'607, 0, 0},
        {-8'388'608, 0x8001, -8'388'608},
        {32767LL << 23, 0x7FFF, 32767LL << 23},
        // Beyond the range the magnitude stays at its largest instead of spilling into the sign.
        {1LL << 40, 0x7FFF, 32767LL << 23},
        {std::numeric_limits<long long>::min(), 0xFFFF, -(32767LL << 23)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(QS::encodeTime(c.time), c.code);
        EXPECT_EQ(QS::decodeTime(c.code), c.decoded);
    }
}

/// Every key decodes within the stated bound, and sampling at any time follows the keyframe
/// sequence it was built from within that bound (slerp and the curve may stretch it a little).
TEST(zeCompressedAnimationSequenceQSTest, DecodesAndSamplesWithinTheQuantisationBound)
{
    struct Case
    {
        const char* what;
        Keyframes::INTERPOLATION_METHOD translationMethod;
        bool bezierClass;
    };
    const Case cases[] = {
        {"linear", Keyframes::LINEAR, false},
        {"Bezier", Keyframes::BEZIER, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (unsigned seed = 1; seed <= 4; ++seed)
        {
            zeSmartPointer<Keyframes> keys = makeRandomKeys(seed, c.translationMethod, Keyframes::REPEAT);
            // Both arms of the conditional must have one type, so the Bezier pointer is converted
            // to the base pointer explicitly. The calls below then reach the derived class through
            // the base interface.
            zeSmartPointer<QS> packed = c.bezierClass ? zeSmartPointer<QS>(BezierQS::_instantiateRef()) : QS::_instantiateRef();
            ASSERT_TRUE(packed->configure(keys.get()));
            ASSERT_EQ(packed->getKeyFrameCount(), kKeys);
            const float translationBound = boundOf(packed->getTranslationBase(), packed->getTranslationStep());
            const float rotationBound = boundOf(packed->getQuaternionBase(), packed->getQuaternionStep());
            // Keeps the later comparisons meaningful: if the packed range came out far too wide,
            // the bound would grow with it and the error checks would pass for poor data.
            EXPECT_LT(translationBound, 1e-3f);
            for (int i = 0; i < kKeys; ++i)
            {
                zeVec3f t;
                zeQuaternionf q;
                ASSERT_TRUE(packed->getTranslation(i, t));
                ASSERT_TRUE(packed->getQuaternion(i, q));
                EXPECT_LE(distance(t, *keys->getTranslation(i)), translationBound) << i;
                EXPECT_LE(distance(q, *keys->getQuaternion(i)), rotationBound) << i;
                // Equality is exact because the key times are multiples of 2^23 ns. Other times
                // would lose their remainder in the time code.
                EXPECT_EQ(packed->getTimeAsLong(i), keys->getTimeAsLong(i));
            }
            std::mt19937 random(seed);
            // The range starts one key step before the first key and covers three cycles of 61
            // steps, so the REPEAT mapping, the gap after the last key and negative times are all
            // within reach of the random times.
            std::uniform_int_distribution<long long> when(-kKeyStep, 3 * kKeys * kKeyStep);
            float translationError = 0.0f;
            float rotationError = 0.0f;
            for (int i = 0; i < 200; ++i)
            {
                const long long time = when(random);
                zeQuaternionf q0, q1;
                zeVec3f t0, t1;
                ASSERT_TRUE(keys->getQuaternionAndTranslation(q0, t0, time));
                ASSERT_TRUE(packed->getQuaternionAndTranslation(q1, t1, time));
                translationError = std::max(translationError, distance(t0, t1));
                rotationError = std::max(rotationError, distance(q0, q1));
            }
            // A linear blend is a weighted mean of two decoded keys, so its error cannot exceed
            // the larger of their errors. Slerp gives no such guarantee per component, so rotation
            // is allowed twice the bound.
            EXPECT_LE(translationError, translationBound);
            EXPECT_LE(rotationError, 2.0f * rotationBound);
        }
    }
}

TEST(zeCompressedAnimationSequenceQSTest, OnlyTheBezierClassFollowsTheCurve)
{
    zeSmartPointer<Keyframes> keys = makeRandomKeys(7, Keyframes::BEZIER, Keyframes::CLAMP);
    zeSmartPointer<QS> plain = QS::_instantiateRef();
    zeSmartPointer<BezierQS> curved = BezierQS::_instantiateRef();
    ASSERT_TRUE(plain->configure(keys.get()));
    ASSERT_TRUE(curved->configure(keys.get()));
    // Two control points per key with three codes each make 6 * 61 = 366 codes. Points are
    // numbered through the whole sequence, so 121 is the last valid index and 122 must be refused.
    ASSERT_EQ(curved->getCompressedBezierTranslationData()->getCount(), 6 * kKeys);
    zeVec3f point;
    EXPECT_TRUE(curved->getInterpolationDataTranslation(2 * kKeys - 1, point));
    EXPECT_FALSE(curved->getInterpolationDataTranslation(2 * kKeys, point));

    // Halfway between keys 10 and 11, away from the keys themselves, where the curve and the
    // straight line would meet and the two classes could not be told apart.
    const long long middle = 10 * kKeyStep + kKeyStep / 2;
    zeQuaternionf q;
    zeVec3f onCurve, onLine, expected, a, b;
    ASSERT_TRUE(keys->getQuaternionAndTranslation(q, expected, middle));
    ASSERT_TRUE(curved->getQuaternionAndTranslation(q, onCurve, middle));
    ASSERT_TRUE(plain->getQuaternionAndTranslation(q, onLine, middle));
    plain->getTranslation(10, a);
    plain->getTranslation(11, b);
    // The control points are 16-bit codes as well, so more than the two key errors enters the
    // result. The allowance is four times the bound of one key.
    EXPECT_LE(distance(onCurve, expected), 4.0f * boundOf(curved->getTranslationBase(), curved->getTranslationStep()));
    EXPECT_LE(distance(onLine, zeVec3f().lerp(0.5f, a, b)), 1e-4f);
    // Shows that the curve really leaves the straight line for this seed. Without it, a curved
    // class that ignored its control points could go unnoticed.
    EXPECT_GT(distance(onLine, onCurve), 0.1f);
}

/*
   x of the translation keys:  0 ──── 8 ──── 16 ····· (after the last key) ····· end
   time (units of kKeyStep):    0      1      2                                    4
*/
/// The slide's decoding bound: half a step of 16 / 65535, and rounding.
constexpr float kSlideBound = 2e-4f;

// Only the translation channel is set, so the sequence has no rotation to sample. The keys give x
// = 0, 8 and 16, which makes an expected position easy to work out: 8 per time unit between the
// keys.
zeSmartPointer<QS> makeSlide(Keyframes::PLAY_MODE mode)
{
    zeSmartPointer<Keyframes> keys = Keyframes::_instantiateRef();
    keys->setComponentChannels(Keyframes::TRANSLATION);
    keys->setKeyFrameCount(3);
    for (int i = 0; i < 3; ++i)
    {
        const zeVec3f x(8.0f * static_cast<float>(i), 0, 0);
        keys->setTranslation(i, &x);
        keys->setTimeAsLong(i, i * kKeyStep);
    }
    keys->setDuration(4 * kKeyStep);
    keys->setPlayMode(mode);
    zeSmartPointer<QS> packed = QS::_instantiateRef();
    packed->configure(keys.get());
    return packed;
}

/// The play modes around the keys and the end of the cycle.
TEST(zeCompressedAnimationSequenceQSTest, PlayModesAtAndAroundTheEnds)
{
    struct Case
    {
        Keyframes::PLAY_MODE mode;
        double units;
        float x;
    };
    // With a cycle of 4 units, REPEAT takes 9.5 to 1.5, which gives 12, and holds 16 after the
    // last key. LOOP blends from the last key back to the first over units 2 to 4, so 3 gives 8
    // and 3.5 gives 4. BOUNCE runs backwards in the second cycle: 6.5 becomes 8 - 6.5 = 1.5 and
    // gives 12, while 4.5 becomes 3.5 and still holds 16.
    const Case cases[] = {
        {Keyframes::CLAMP, -1, 0},   {Keyframes::CLAMP, 0.5, 4},  {Keyframes::CLAMP, 2, 16},
        {Keyframes::CLAMP, 3, 16},   {Keyframes::CLAMP, 9, 16},   {Keyframes::REPEAT, 3, 16},
        {Keyframes::REPEAT, 4.5, 4}, {Keyframes::REPEAT, 9.5, 12}, {Keyframes::LOOP, 3, 8},
        {Keyframes::LOOP, 3.5, 4},   {Keyframes::LOOP, 5.5, 12},  {Keyframes::BOUNCE, 4.5, 16},
        {Keyframes::BOUNCE, 6.5, 12}, {Keyframes::BOUNCE, 8.5, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.units);
        zeSmartPointer<QS> packed = makeSlide(c.mode);
        zeMatrix44f m;
        ASSERT_TRUE(packed->getMatrix(m, static_cast<long long>(c.units * kKeyStep)));
        EXPECT_NEAR(m.getTranslation().x, c.x, kSlideBound);
        // Without a driven rotation the matrix keeps the identity rotation.
        EXPECT_EQ(m.m[0], 1.0f);
    }
}

TEST(zeCompressedAnimationSequenceQSTest, CallersKeyCachesAreTheirOwn)
{
    zeSmartPointer<QS> packed = makeSlide(Keyframes::REPEAT);
    int early = 1;
    int late = 1;
    zeQuaternionf q;
    zeVec3f t;
    // One caller moves forwards and the other backwards through the same sequence in turn. If the
    // sequence kept a single key position for both, each call would disturb the other's.
    for (int step = 0; step < 16; ++step)
    {
        const long long time = step * kKeyStep / 8;
        ASSERT_TRUE(packed->getQuaternionAndTranslation(q, t, time, early, nullptr));
        // Time advances by an eighth of a key step and x by 8 per key step, so the expected x is
        // simply the loop counter.
        EXPECT_NEAR(t.x, 8.0f * static_cast<float>(step) / 8.0f, kSlideBound);
        // The extra nanosecond keeps the first of these times just before the last key, inside the
        // segment between keys 1 and 2. The last one, kKeyStep / 8 - 1, is inside the first
        // segment.
        ASSERT_TRUE(packed->getQuaternionAndTranslation(q, t, 2 * kKeyStep - time - 1, late, nullptr));
    }
    // The cache holds the index of the later key of the segment last used. The forward caller ends
    // between keys 1 and 2, the backward caller between keys 0 and 1.
    EXPECT_EQ(early, 2);
    EXPECT_EQ(late, 1);
}

/// Payloads whose counts disagree with the key times, or whose values are not numbers, are
/// refused by sampling and leave the output alone.
void shorten(Core::zeUnsignedShortList* list)
{
    // One missing code is the smallest possible mismatch. The Bezier list drops from 366 to 365
    // codes, which leaves just the final control point incomplete, yet a sample at time 0 has to
    // be refused too.
    list->setCount(list->getCount() - 1);
}

TEST(zeCompressedAnimationSequenceQSTest, RefusesPayloadsThatDisagreeWithTheirKeys)
{
    struct Case
    {
        const char* what;
        void (*damage)(BezierQS*);
    };
    const Case cases[] = {
        {"no keys", [](BezierQS* s) { s->getCompressedTimeList()->setCount(0); }},
        {"translation codes short", [](BezierQS* s) { shorten(s->getCompressedTranslationList()); }},
        {"translation codes missing", [](BezierQS* s) { s->setCompressedTranslationList(nullptr); }},
        {"quaternion codes short", [](BezierQS* s) { shorten(s->getCompressedQuaternionList()); }},
        {"Bezier points short", [](BezierQS* s) { shorten(s->getCompressedBezierTranslationData()); }},
        {"more time codes than keys", [](BezierQS* s) { s->getCompressedTimeList()->append(0x7FFF); }},
        {"NaN step", [](BezierQS* s) { s->_translationRangeOverMaxUShort = std::nanf(""); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zeSmartPointer<BezierQS> packed = BezierQS::_instantiateRef();
        // The temporary key sequence lives until the end of this full expression, so the raw
        // pointer stays valid during the call. The payload is consistent at this point, so a later
        // refusal comes from the damage alone.
        ASSERT_TRUE(packed->configure(makeRandomKeys(3, Keyframes::BEZIER, Keyframes::LOOP).get()));
        c.damage(packed.get());
        zeQuaternionf q(1, 2, 3, 4);
        zeVec3f t(5, 6, 7);
        zeMatrix44f m;
        m.m[3] = 9.0f;
        // The first key, a blend in the first segment, and a time past the 61-step cycle that LOOP
        // maps to step 19. The refusal must not depend on where the time falls.
        for (const long long time : {0LL, kKeyStep / 2, 80 * kKeyStep})
        {
            EXPECT_FALSE(packed->getQuaternionAndTranslation(q, t, time));
            EXPECT_FALSE(packed->getMatrix(m, time));
        }
        EXPECT_EQ(q.w, 4.0f);
        EXPECT_EQ(t.x, 5.0f);
        EXPECT_EQ(m.m[3], 9.0f);
    }
}

TEST(zeCompressedAnimationSequenceQSTest, NanKeysLeaveTheSequenceAsItWas)
{
    zeSmartPointer<QS> packed = makeSlide(Keyframes::CLAMP);
    // This source differs from the slide in key count, play mode and duration, so a configure()
    // that wrote some members before finding the NaN would show up in the checks below.
    zeSmartPointer<Keyframes> keys = makeRandomKeys(5, Keyframes::LINEAR, Keyframes::REPEAT);
    const zeVec3f bad(std::nanf(""), 0, 0);
    keys->setTranslation(4, &bad);
    EXPECT_FALSE(packed->configure(keys.get()));
    EXPECT_FALSE(packed->configure(nullptr));
    EXPECT_EQ(packed->getKeyFrameCount(), 3);
    EXPECT_EQ(packed->getPlayMode(), Keyframes::CLAMP);
    zeVec3f t;
    ASSERT_TRUE(packed->getTranslation(2, t));
    // Exact equality is expected because this key is the upper end of the range and decodes from
    // the largest code.
    EXPECT_EQ(t.x, 16.0f);
}

TEST(zeCompressedAnimationSequenceQSTest, ReencodesOneKeyAndRemovesTheTranslation)
{
    zeSmartPointer<QS> packed = makeSlide(Keyframes::CLAMP);
    const float step = packed->getTranslationStep();
    // The new value is encoded with the existing base and step, which the other keys share. For
    // 3.3 the quotient is 13516.6, so code 13516 is stored and decodes to about 3.29986.
    for (const float x : {3.3f, 16.0f, -4.0f, 99.0f})
    {
        const zeVec3f value(x, 0, 0);
        packed->setTranslation(1, &value);
        zeVec3f decoded;
        ASSERT_TRUE(packed->getTranslation(1, decoded));
        // Truncation gives at most one step below; values outside the range give its ends.
        const float expected = std::clamp(x, 0.0f, 16.0f);
        EXPECT_LE(decoded.x, expected + 1e-5f);
        EXPECT_GE(decoded.x, expected - step - 1e-5f);
    }
    // The keys are numbered 0 to 2, so index 3 is the first one past the end.
    EXPECT_EQ(packed->getTranslation(3), nullptr);

    packed->removeTranslationChannel();
    EXPECT_EQ(packed->getKeyFrameCount(), 3);
    EXPECT_EQ(packed->getComponentChannels(), 0);
    EXPECT_EQ(packed->getCompressedTranslationList(), nullptr);
    zeQuaternionf q;
    zeVec3f t(1, 1, 1);
    // Removing the channel leaves the key times in place, so sampling still succeeds. The
    // translation is overwritten with zero instead of keeping the 1 passed in.
    ASSERT_TRUE(packed->getQuaternionAndTranslation(q, t, kKeyStep));
    EXPECT_EQ(t.x, 0.0f);
}

TEST(zeCompressedAnimationSequenceQSTest, SamplesTheSameAfterAFileRoundTrip)
{
    zeSmartPointer<BezierQS> packed = BezierQS::_instantiateRef();
    ASSERT_TRUE(packed->configure(makeRandomKeys(11, Keyframes::BEZIER, Keyframes::BOUNCE).get()));
    Core::zeZEBContents contents;
    contents.entries.push_back({Core::zeStringRef("walk"), packed.get()});
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Core::zeZEBWriter().writeToMemory(contents, bytes), kSuccess);

    zeArkRegisterForZEBFiles();
    Core::zeZEBContents read;
    Core::zeZEBReader reader;
    ASSERT_EQ(reader.readFromMemory(bytes.data(), bytes.size(), "walk.zeb", read), kSuccess) << reader.getError();
    ASSERT_EQ(read.entries.size(), 1u);
    auto* loaded = BezierQS::dynamicCast(read.entries[0].object.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getDuration(), packed->getDuration());
    // The step is seven thirds of a key step, so most samples fall between keys. Three cycles take
    // BOUNCE forwards, backwards and forwards again.
    for (long long time = -kKeyStep; time < 3 * kKeys * kKeyStep; time += 7 * kKeyStep / 3)
    {
        zeMatrix44f a, b;
        ASSERT_TRUE(packed->getMatrix(a, time));
        ASSERT_TRUE(loaded->getMatrix(b, time));
        // No tolerance is needed: both sequences run the same arithmetic, so the results match
        // exactly if the codes, base and step survive the file unchanged.
        EXPECT_EQ(a, b) << time;
    }
}

} // namespace zeCompressedAnimationSequenceQSTest
