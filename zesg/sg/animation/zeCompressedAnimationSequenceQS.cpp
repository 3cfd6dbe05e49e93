/*
 * Plays rotation and translation keys stored as 16-bit codes, and builds them from a
 * zeTransformSequence1_5. A value is code × step + base, with one base and step per channel.
 * Sampling by time checks that the code lists cover all keys, finds the pair of keys around the
 * time, decodes just those and interpolates. Results reach the caller only when they are finite.
 * The search starts from a cached key index, which is either the caller's or the sequence's own
 * _lastTime.
 */
#include <zesg/sg/animation/zeCompressedAnimationSequenceQS.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/utils/zeCompression.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>
#include <zesg/sg/nodes/zeCycleTime.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCompressedAnimationSequenceQS, Core::zeUnsignedShortList)
ZE_DEFINE_FIELDS(zeCompressedAnimationSequenceQS)

namespace {

using Math::zeMatrix44f;
using Math::zeQuaternionf;
using Math::zeVec3f;

// One time unit is 2^23 ns, about 8.4 ms. The 15 bits of magnitude reach just under 2^38 ns, about
// 275 s, and the top bit is the sign.
constexpr int kTimeShift = 23;
constexpr std::uint16_t kTimeSign = 0x8000;
constexpr std::uint16_t kTimeMagnitude = 0x7FFF;
constexpr float kSmallestDenominator = 1e-6f;
constexpr float kMaxCode = 65535.0f;
constexpr long long kMaxTime = std::numeric_limits<long long>::max();

/// The scaled time of a span: steps of 2^18 ns, low 32 bits, as a float.
float scaled(long long span)
{
    // Numerator and denominator of a fraction both go through here, so the unit cancels out. One
    // time unit of 2^23 ns is 32 steps.
    return static_cast<float>(static_cast<std::uint32_t>(span >> 18));
}

/// num / den kept in [0, 1] (keys out of order still give a value between two keys); 0 for a
/// denominator below one step.
float fractionOf(float num, float den)
{
    // The test is negated so that a NaN denominator gives 0 too. Two keys with the same time have
    // denominator 0 and yield the first key.
    if (!(den >= kSmallestDenominator))
        return 0.0f;
    const float f = num / den;
    return f >= 0.0f ? std::min(f, 1.0f) : 0.0f;
}

bool isFinite(const zeVec3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const zeQuaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

int codeCount(const Core::zeUnsignedShortList* list)
{
    // A null list counts as empty, so one length test covers both missing and short data.
    return list != nullptr ? list->getCount() : 0;
}

/// The code of `value` against `base` and `step`, truncated toward zero and kept in 16 bits.
std::uint16_t encode(float value, float base, float step)
{
    // With base -1 and a range of 2, the value 0 gives 32767.5 and is stored as 32767. A zero step
    // gives NaN for a value equal to the base, which the next test turns into code 0 before the
    // cast.
    const float code = (value - base) * (kMaxCode / (step * kMaxCode));
    if (!(code > 0.0f))
        return 0;
    return static_cast<std::uint16_t>(std::min(code, kMaxCode));
}

/// Codes of `values` against a new base and step, in a new list; false for a value not finite.
template <class List, class Compress>
bool quantise(const List* values, Core::zeMemoryPool* pool, Compress compress, zeSmartPointer<Core::zeUnsignedShortList>& codes,
              float& base, float& step)
{
    if (values == nullptr)
        return false;
    // The codes are built in a list of their own, and the caller's list, base and step are
    // assigned only after compress succeeds, so a failure leaves the old data whole.
    zeSmartPointer<Core::zeUnsignedShortList> made;
    made.adopt(Core::zeUnsignedShortList::_instantiateFromPool(pool));
    float low = 0.0f;
    float range = 0.0f;
    if (!compress(values, made.get(), low, range))
        return false;
    made->setCapacity(made->getCount());
    codes = made.get();
    base = low;
    // Storing the range already divided by 65535 leaves one multiplication and one addition per
    // decoded value.
    step = range * zeCompressedAnimationSequenceQS::kOneOverMaxUShort;
    return true;
}

} // namespace

// ---- times --------------------------------------------------------------------------------------

long long zeCompressedAnimationSequenceQS::decodeTime(std::uint16_t code)
{
    // Codes are sign and magnitude, not two's complement: 0x8003 is -(3 × 2^23) = -25165824 ns.
    const long long magnitude = static_cast<long long>(code & kTimeMagnitude) << kTimeShift;
    return (code & kTimeSign) != 0 ? -magnitude : magnitude;
}

std::uint16_t zeCompressedAnimationSequenceQS::encodeTime(long long time)
{
    // Negating as unsigned also works for the smallest 64-bit value, whose signed negation would
    // overflow.
    const unsigned long long magnitude =
        time < 0 ? 0ULL - static_cast<unsigned long long>(time) : static_cast<unsigned long long>(time);
    // The shift rounds toward zero and longer times stop at the largest code. 20000000 ns becomes
    // 2 units and reads back as 16777216 ns.
    const auto units = static_cast<std::uint16_t>(std::min<unsigned long long>(magnitude >> kTimeShift, kTimeMagnitude));
    return static_cast<std::uint16_t>(time < 0 ? units | kTimeSign : units);
}

long long zeCompressedAnimationSequenceQS::getTimeAsLong(int index) const
{
    return decodeTime(getCompressedTime(index));
}

std::uint16_t zeCompressedAnimationSequenceQS::getCompressedTime(int index) const
{
    // An index outside the keys gives code 0, which cannot be told from a key at time 0.
    return index >= 0 && index < getKeyFrameCount() ? _compressedTimeList->get(index) : 0;
}

void zeCompressedAnimationSequenceQS::setTimeAsLong(int index, long long time)
{
    // The order of the keys is not checked here. The key search expects ascending times, so the
    // caller has to keep them that way.
    if (index >= 0 && index < getKeyFrameCount())
        _compressedTimeList->get(index) = encodeTime(time);
}

// ---- decoding -----------------------------------------------------------------------------------

zeVec3f zeCompressedAnimationSequenceQS::decode3(const Core::zeUnsignedShortList* list, int codes, float base, float step)
{
    // The offset counts codes, not keys: the third translation starts at 6. The caller has already
    // checked the length.
    const std::uint16_t* c = list->getArray() + codes;
    return {static_cast<float>(c[0]) * step + base, static_cast<float>(c[1]) * step + base,
            static_cast<float>(c[2]) * step + base};
}

zeQuaternionf zeCompressedAnimationSequenceQS::quaternionOf(int index) const
{
    // Key k needs 4 × (k + 1) codes, so key 2 needs 12; a shorter list gives a default quaternion.
    // The index must not be negative, as this test would let it through. The decoded parts are not
    // normalised here.
    if (codeCount(_compressedQuaternionList.get()) < 4 * (index + 1))
        return {};
    const std::uint16_t* c = _compressedQuaternionList->getArray() + 4 * index;
    const float step = _quaternionRangeOverMaxUShort;
    const float base = _quaternionBase;
    return {static_cast<float>(c[0]) * step + base, static_cast<float>(c[1]) * step + base,
            static_cast<float>(c[2]) * step + base, static_cast<float>(c[3]) * step + base};
}

zeVec3f zeCompressedAnimationSequenceQS::translationOf(int index) const
{
    if (codeCount(_compressedTranslationList.get()) < 3 * (index + 1))
        return {0, 0, 0};
    return decode3(_compressedTranslationList.get(), 3 * index, _translationBase, _translationRangeOverMaxUShort);
}

bool zeCompressedAnimationSequenceQS::getQuaternion(int index, zeQuaternionf& q) const
{
    // In contrast to quaternionOf, a key without data is reported as false and q keeps its value.
    if (index < 0 || index >= getKeyFrameCount() || codeCount(_compressedQuaternionList.get()) < 4 * (index + 1))
        return false;
    q = quaternionOf(index);
    return true;
}

bool zeCompressedAnimationSequenceQS::getTranslation(int index, zeVec3f& t) const
{
    if (index < 0 || index >= getKeyFrameCount() || codeCount(_compressedTranslationList.get()) < 3 * (index + 1))
        return false;
    t = translationOf(index);
    return true;
}

zeVec3f* zeCompressedAnimationSequenceQS::getTranslation(int index) const
{
    // One decoded vector for every quantised sequence: the pointer form has no other storage.
    static zeVec3f shared;
    // The next successful call on any sequence overwrites this vector, so a caller must copy it
    // before asking for another key.
    return getTranslation(index, shared) ? &shared : nullptr;
}

void zeCompressedAnimationSequenceQS::removeTranslationChannel()
{
    // The channel bit has to go along with the list. If it stayed set, payloadReady would refuse
    // every sample that asks for a translation.
    _channels = static_cast<std::uint8_t>(_channels & ~TRANSLATION);
    _compressedTranslationList = nullptr;
}

// ---- encoding -----------------------------------------------------------------------------------

bool zeCompressedAnimationSequenceQS::compressTranslationList(const Math::zeVec3fList* list)
{
    // All three axes share one base and step, so the widest spread sets the precision of each
    // axis: a range of 655.35 gives steps of 0.01.
    return quantise(list, getMemoryPool(), Utils::zeCompression::zeCompressVec3fList, _compressedTranslationList,
                    _translationBase, _translationRangeOverMaxUShort);
}

bool zeCompressedAnimationSequenceQS::compressQuaternionList(const Math::zeQuaternionfList* list)
{
    return quantise(list, getMemoryPool(), Utils::zeCompression::zeCompressVec4fList, _compressedQuaternionList,
                    _quaternionBase, _quaternionRangeOverMaxUShort);
}

bool zeCompressedAnimationSequenceQS::compressTimeList(const Core::zeLongList* list)
{
    if (list == nullptr)
        return false;
    // An existing time list is refilled in place, whereas the value lists are replaced by new
    // ones.
    if (!_compressedTimeList)
        _compressedTimeList.adopt(Core::zeUnsignedShortList::_instantiateFromPool(getMemoryPool()));
    if (_compressedTimeList->setCount(list->getCount()) != kSuccess)
        return false;
    _compressedTimeList->setCapacity(list->getCount());
    for (int i = 0; i < list->getCount(); ++i)
        _compressedTimeList->get(i) = encodeTime(list->get(i));
    return true;
}

void zeCompressedAnimationSequenceQS::setTranslation(int index, const zeVec3f* t)
{
    if (t == nullptr || index < 0 || codeCount(_compressedTranslationList.get()) < 3 * (index + 1))
        return;
    // The base and step stay as the last compression set them, so a value outside that range is
    // clamped: with base 0 and range 10, storing 12 reads back as about 10.
    std::uint16_t* c = _compressedTranslationList->getArray() + 3 * index;
    c[0] = encode(t->x, _translationBase, _translationRangeOverMaxUShort);
    c[1] = encode(t->y, _translationBase, _translationRangeOverMaxUShort);
    c[2] = encode(t->z, _translationBase, _translationRangeOverMaxUShort);
}

void zeCompressedAnimationSequenceQS::setQuaternion(int index, const zeQuaternionf* q)
{
    if (q == nullptr || index < 0 || codeCount(_compressedQuaternionList.get()) < 4 * (index + 1))
        return;
    // Each part is clamped to the existing range by itself, and the quaternion is not normalised
    // before or after.
    std::uint16_t* c = _compressedQuaternionList->getArray() + 4 * index;
    c[0] = encode(q->x, _quaternionBase, _quaternionRangeOverMaxUShort);
    c[1] = encode(q->y, _quaternionBase, _quaternionRangeOverMaxUShort);
    c[2] = encode(q->z, _quaternionBase, _quaternionRangeOverMaxUShort);
    c[3] = encode(q->w, _quaternionBase, _quaternionRangeOverMaxUShort);
}

bool zeCompressedAnimationSequenceQS::configure(zeTransformSequence1_5* sequence)
{
    if (sequence == nullptr)
        return false;
    const unsigned char channels = sequence->getComponentChannels();
    // Everything is quantised into a copy first, so that a key that is not finite changes nothing.
    zeSmartPointer<zeCompressedAnimationSequenceQS> built;
    built.adopt(zeCompressedAnimationSequenceQS::_instantiateFromPool(getMemoryPool()));
    // A channel the source claims to have but holds no list for makes the whole call fail.
    if ((channels & TRANSLATION) != 0 && !built->compressTranslationList(sequence->getTranslationList()))
        return false;
    if ((channels & QUATERNION_ROTATION) != 0 && !built->compressQuaternionList(sequence->getQuaternionList()))
        return false;
    if (!built->compressTimeList(sequence->getTimeList()))
        return false;
    // Nothing below can fail, so the fields change together or not at all.
    _channels = channels;
    // A negative duration becomes 0, for which computeKeyframe holds the first key.
    _animationDuration = static_cast<unsigned long long>(std::max(sequence->getDuration(), 0LL));
    // The plain cast needs both play mode enums to use the same values.
    _playMode = static_cast<PLAY_MODE>(sequence->getPlayMode());
    // A channel absent from the source keeps its former codes; sampleMatrix leaves it out because
    // its bit is now clear.
    if ((channels & TRANSLATION) != 0)
    {
        _interpolationMethod[0] = static_cast<std::uint8_t>(sequence->getInterpolationMethod(zeTransformSequence::TRANSLATION));
        _compressedTranslationList = built->_compressedTranslationList;
        _translationBase = built->_translationBase;
        _translationRangeOverMaxUShort = built->_translationRangeOverMaxUShort;
    }
    if ((channels & QUATERNION_ROTATION) != 0)
    {
        _interpolationMethod[1] =
            static_cast<std::uint8_t>(sequence->getInterpolationMethod(zeTransformSequence::QUATERNION_ROTATION));
        _compressedQuaternionList = built->_compressedQuaternionList;
        _quaternionBase = built->_quaternionBase;
        _quaternionRangeOverMaxUShort = built->_quaternionRangeOverMaxUShort;
    }
    _compressedTimeList = built->_compressedTimeList;
    // Despite its name this is a key index, the upper key of the first pair, where a search
    // begins.
    _lastTime = 1;
    return true;
}

// ---- finding the keys ---------------------------------------------------------------------------

bool zeCompressedAnimationSequenceQS::computeKeyframe(long long time, int& cache, Keyframe& keyframe) const
{
    const int count = getKeyFrameCount();
    // Having no keys is the only failure; every path below settles on a key or a pair.
    if (count == 0)
        return false;
    // A single key is marked by between = false, and interpolate then reads k0 alone.
    const auto onKey = [&keyframe](int key) {
        keyframe = {key, key, 0.0f, 0.0f, false};
        return true;
    };
    const long long first = getTimeAsLong(0);
    const long long last = getTimeAsLong(count - 1);
    // Key times lie within ±2^38 ns, so the end saturates only for huge durations.
    const unsigned long long duration = std::min<unsigned long long>(_animationDuration, kMaxTime - (1LL << 39));
    const long long end = first + static_cast<long long>(duration);
    // Times before the first key hold that key in every play mode; only times past the end are
    // folded.
    if (duration == 0 || time < first)
        return onKey(0);
    long long t = time;
    // A time exactly at the end is not folded, so the cycle's end is shown before it starts again.
    if (time > end)
    {
        unsigned long long remainder = 0;
        const unsigned cycles =
            getCycleTime(static_cast<unsigned long long>(time) - static_cast<unsigned long long>(first), duration, &remainder);
        switch (_playMode)
        {
        case CLAMP:
            return onKey(count - 1);
        case REPEAT:
        case LOOP:
            t = first + static_cast<long long>(remainder);
            // After a wrap the time may lie before the cached pair. Restarting at the first pair
            // saves findKeyframe from walking back through all the keys.
            if (cache > 1 && cache <= count && t < getTimeAsLong(cache - 1))
                cache = 1;
            break;
        case BOUNCE:
            // Odd cycles run backwards. With first key 0 and duration 100, time 330 is cycle 3
            // with remainder 30 and plays at 70.
            t = (cycles & 1) != 0 ? end - static_cast<long long>(remainder) : first + static_cast<long long>(remainder);
            break;
        default:
            return onKey(0);
        }
    }
    if (t <= last)
    {
        // findKeyframe needs two keys, since its clamp range of 1 to count - 1 would be inverted
        // for one.
        if (count == 1)
            return onKey(0);
        findKeyframe(t, cache, keyframe);
        return true;
    }
    // The time is between the last key and the end of the cycle. Modes other than LOOP hold the
    // last key there.
    if (_playMode != LOOP)
        return onKey(count - 1);
    // LOOP closes the gap by blending from the last key to the first. With the last key at step 80
    // and the end at step 100, step 95 gives 15 / 20 = 0.75.
    keyframe = {count - 1, 0, scaled(t - last), scaled(end - last), true};
    return true;
}

void zeCompressedAnimationSequenceQS::findKeyframe(long long t, int& cache, Keyframe& keyframe) const
{
    const int count = getKeyFrameCount();
    // A caller's cache may be stale or never set: it is brought inside the keys first.
    int c = std::clamp(cache, 1, count - 1);
    // c is the upper key of the pair. With keys at 0, 10, 20 and 30, cache 1 and t = 25, it moves
    // up to 3, giving keys 2 and 3 and the fraction 5 / 10. Small steps in time move it little, so
    // steady playback avoids a full search.
    if (t > getTimeAsLong(c))
        while (c < count - 1 && t > getTimeAsLong(c))
            ++c;
    else
        while (c > 1 && t < getTimeAsLong(c - 1))
            --c;
    // Stored for the next call, which then starts at this pair.
    cache = c;
    const long long t0 = getTimeAsLong(c - 1);
    keyframe = {c - 1, c, scaled(t - t0), scaled(getTimeAsLong(c) - t0), true};
}

// ---- interpolation and sampling -----------------------------------------------------------------

void zeCompressedAnimationSequenceQS::constructInterpolatedQuaternion(zeQuaternionf& q, int k0, int k1, float f) const
{
    const zeQuaternionf a = quaternionOf(k0);
    // NONE ignores f and holds k0 across the span. Any method other than NONE and SLERP is treated
    // as linear.
    if (_interpolationMethod[1] == zeTransformSequence::NONE)
        q = a;
    else if (_interpolationMethod[1] == zeTransformSequence::SLERP)
        q.slerp(f, a, quaternionOf(k1));
    else
        q.lerp(f, a, quaternionOf(k1));
}

void zeCompressedAnimationSequenceQS::constructInterpolatedTranslation(zeVec3f& t, int k0, int k1, float f) const
{
    const zeVec3f a = translationOf(k0);
    // Translations know only holding and linear blending, so SLERP also ends up as lerp here.
    if (_interpolationMethod[0] == zeTransformSequence::NONE)
        t = a;
    else
        t.lerp(f, a, translationOf(k1));
}

bool zeCompressedAnimationSequenceQS::payloadReady(bool withTranslation) const
{
    const int count = getKeyFrameCount();
    // Lists are measured against the key count up front, because quaternionOf and translationOf
    // would quietly return default values for missing codes. Channels that are switched off need
    // no data.
    if ((_channels & QUATERNION_ROTATION) != 0 && codeCount(_compressedQuaternionList.get()) < 4 * count)
        return false;
    return !withTranslation || (_channels & TRANSLATION) == 0 || codeCount(_compressedTranslationList.get()) >= 3 * count;
}

void zeCompressedAnimationSequenceQS::interpolate(const Keyframe& keyframe, zeQuaternionf* q, zeVec3f* t) const
{
    if (!keyframe.between)
    {
        if (q != nullptr)
            *q = quaternionOf(keyframe.k0);
        if (t != nullptr)
            *t = translationOf(keyframe.k0);
        return;
    }
    // Both channels use the same fraction, so rotation and translation stay in step.
    const float f = fractionOf(keyframe.numerator, keyframe.denominator);
    if (q != nullptr)
        constructInterpolatedQuaternion(*q, keyframe.k0, keyframe.k1, f);
    if (t != nullptr)
        constructInterpolatedTranslation(*t, keyframe.k0, keyframe.k1, f);
}

bool zeCompressedAnimationSequenceQS::sample(zeQuaternionf& q, zeVec3f* t, long long time, int& cache) const
{
    Keyframe keyframe;
    if (!payloadReady(t != nullptr) || !computeKeyframe(time, cache, keyframe))
        return false;
    // Work is done in locals so that q and t keep their values on failure, for instance when a
    // damaged base or step decodes to something not finite. The cache may have moved by then.
    zeQuaternionf rotation;
    zeVec3f translation;
    interpolate(keyframe, &rotation, t != nullptr ? &translation : nullptr);
    if (!isFinite(rotation) || !isFinite(translation))
        return false;
    q = rotation;
    if (t != nullptr)
        *t = translation;
    return true;
}

bool zeCompressedAnimationSequenceQS::sampleMatrix(zeMatrix44f& m, long long time, int& cache) const
{
    zeQuaternionf q;
    zeVec3f t;
    if (!sample(q, &t, time, cache))
        return false;
    // A channel that is switched off leaves its part of the default matrix as it is, and m is
    // assigned only once the sample has succeeded.
    zeMatrix44f result;
    if ((_channels & QUATERNION_ROTATION) != 0)
        q.getMatrix(result);
    if ((_channels & TRANSLATION) != 0)
        result.setTranslation(t);
    m = result;
    return true;
}

bool zeCompressedAnimationSequenceQS::getMatrix(zeMatrix44f& m, long long time)
{
    // Uses the sequence's own search position, so users playing it at different times move each
    // other's starting point. That costs extra search steps; the overloads with lastKey avoid it.
    return sampleMatrix(m, time, _lastTime);
}

bool zeCompressedAnimationSequenceQS::getQuaternion(zeQuaternionf& q, long long time)
{
    // The null translation skips both the length check and the decoding of that channel.
    return sample(q, nullptr, time, _lastTime);
}

bool zeCompressedAnimationSequenceQS::getQuaternionAndTranslation(zeQuaternionf& q, zeVec3f& t, long long time)
{
    return sample(q, &t, time, _lastTime);
}

bool zeCompressedAnimationSequenceQS::getMatrix(zeMatrix44f& m, long long time, int& lastKey, zeTransformSourceParameters*)
{
    // The caller owns lastKey and the sequence stays unchanged. Any starting value will do, as
    // findKeyframe clamps it. The parameters argument is not used.
    return sampleMatrix(m, time, lastKey);
}

bool zeCompressedAnimationSequenceQS::getQuaternion(zeQuaternionf& q, long long time, int& lastKey,
                                                     zeTransformSourceParameters*)
{
    return sample(q, nullptr, time, lastKey);
}

bool zeCompressedAnimationSequenceQS::getQuaternionAndTranslation(zeQuaternionf& q, zeVec3f& t, long long time,
                                                                   int& lastKey, zeTransformSourceParameters*)
{
    // One key search serves both channels, which is cheaper than asking for them separately.
    return sample(q, &t, time, lastKey);
}

} // namespace Qel::Sg
