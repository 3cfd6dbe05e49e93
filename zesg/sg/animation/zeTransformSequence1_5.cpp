/*
 * Samples, edits, bakes, compresses and compares keyframes held in parallel lists, where index i
 * names the same key in the time list and in each driven channel's list. A sample first passes
 * channelsReady, which checks the list lengths; locate then turns the time into a Sample, and the
 * ...At methods blend the keys it names without further bounds checks. That order must hold.
 * Quaternions and Euler angles share one list, one method slot and one control point list. Times
 * are nanoseconds relative to the key frame time offset, and arithmetic on them saturates or wraps
 * as unsigned so that extreme stored values stay defined.
 */
#include <zesg/sg/animation/zeTransformSequence1_5.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/utils/zeCompression.h>
#include <zesg/sg/nodes/zeCycleTime.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeTransformSequence1_5, Core::zeLongList, Math::zeVec3fList, zeCompressedTransformSequence1_5Data)
ZE_DEFINE_FIELDS(zeTransformSequence1_5)

namespace {

using Math::zeMatrix44f;
using Math::zeQuaternionf;
using Math::zeVec3f;

constexpr long long kMaxTime = std::numeric_limits<long long>::max();
constexpr long long kMinTime = std::numeric_limits<long long>::min();
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kSmallestDenominator = 1e-6f;
constexpr double kNanosecondsPerSecond = 1e9;

// Signed overflow is undefined, so the sum is checked. It can only overflow when both operands
// have the same sign, hence the sign of b tells which limit was passed: kMaxTime + 1 stays
// kMaxTime.
long long saturatedAdd(long long a, long long b)
{
    long long sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? (b > 0 ? kMaxTime : kMinTime) : sum;
}

// Subtracting a negative b can only overflow upwards and a positive one downwards, so the test on
// b is the reverse of the one in saturatedAdd.
long long saturatedSubtract(long long a, long long b)
{
    long long difference = 0;
    return __builtin_sub_overflow(a, b, &difference) ? (b < 0 ? kMaxTime : kMinTime) : difference;
}

long long saturatedMultiply(long long a, long long b)
{
    long long product = 0;
    return __builtin_mul_overflow(a, b, &product) ? ((a < 0) != (b < 0) ? kMinTime : kMaxTime) : product;
}

/// to − from for to ≥ from, which always fits in 64 unsigned bits.
unsigned long long distance(long long from, long long to)
{
    // Converting before subtracting keeps the widest span defined: from -2^63 to 2^63 - 1 gives
    // 2^64 - 1, which a signed subtraction could not hold.
    return static_cast<unsigned long long>(to) - static_cast<unsigned long long>(from);
}

/// from + d, for a d that keeps the result within the range.
long long advance(long long from, unsigned long long d)
{
    // Unsigned addition wraps, so a caller can also step backwards by passing 0 - d, as the BOUNCE
    // case of locate does.
    return static_cast<long long>(static_cast<unsigned long long>(from) + d);
}

/// The scaled time of a non-negative span: steps of 2^18 ns, low 32 bits, as a float.
float scaled(unsigned long long span)
{
    // One second is 1000000000 >> 18 = 3814 steps. 32 bits of steps cover 2^50 ns, about 13 days;
    // longer spans lose their high bits.
    return static_cast<float>(static_cast<std::uint32_t>(span >> 18));
}

/// The scaled time of a signed value (the arithmetic shift of the definition).
float scaledSigned(long long value)
{
    // A negative value becomes a very large positive one here: -1 >> 18 is -1, which as 32
    // unsigned bits is 4294967295. fraction() then limits the result.
    return static_cast<float>(static_cast<std::uint32_t>(value >> 18));
}

/// num / den as a fraction of a segment: 0 for a denominator below one step, kept in [0, 1] so
/// that keys out of order or spans beyond 32 bits of steps still give a value between two keys.
float fraction(float num, float den)
{
    // Written as a negated comparison so that NaN is caught too. Scaled times are whole steps, so
    // two keys less than 2^18 ns apart can give 0 here and must not be divided by.
    if (!(den >= kSmallestDenominator))
        return 0.0f;
    const float f = num / den;
    return f >= 0.0f ? std::min(f, 1.0f) : 0.0f;
}

// Bisections written out rather than std::lower_bound, whose result is undefined on keys out of
// order: these stay inside [lo, hi] whatever the times.

/// The key a forward walk from `lo` stops at: the first at or after `t`, else `hi`.
int searchForward(const std::int64_t* times, int lo, int hi, long long t)
{
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        // With times 0, 10, 20, 30, 40, lo 2, hi 4 and t 35, mid is 3 and 30 < 35 moves lo to 4,
        // which is the result.
        if (times[mid] < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

/// The key a backward walk to 1 stops at: the one after the last key before `hi` at or before
/// `t`, at least 1.
int searchBackward(const std::int64_t* times, int hi, long long t)
{
    int lo = 0;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        // With times 0, 10, 20, hi 2 and t 5, mid 1 lowers hi to 1, then mid 0 raises lo to 1, so
        // the result is key 1.
        if (times[mid] <= t)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The result is used as the right-hand key of a segment, so it must leave room for a key
    // before it.
    return std::max(1, lo);
}

// The isFinite overloads reject NaN and infinity in any component; the samplers use them before
// writing to the caller's output.
bool isFinite(const zeVec3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const zeQuaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool isFinite(const zeMatrix44f& m)
{
    return std::all_of(std::begin(m.m), std::end(m.m), [](float value) { return std::isfinite(value); });
}

/// Seconds as nanoseconds, truncated; NaN gives 0 and values beyond the range saturate.
long long nanosecondsOf(double seconds)
{
    const double ns = seconds * kNanosecondsPerSecond;
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(ns))
        return 0;
    // The limit is 2^63 itself because the largest long long has no exact double; comparing with a
    // rounded kMaxTime would hide that. Casting a value at or beyond 2^63 is undefined.
    if (ns >= 0x1p63)
        return kMaxTime;
    if (ns <= -0x1p63)
        return kMinTime;
    return static_cast<long long>(ns);
}

template <class List>
int countOf(const List* list)
{
    return list != nullptr ? list->getCount() : 0;
}

// Gives null for a missing list or an index outside it. The key setters and getters rest on this
// for their own range checks.
template <class T, class List>
T* elementOf(const List* list, int index)
{
    return list != nullptr && index >= 0 && index < list->getCount() ? &list->get(index) : nullptr;
}

// Creates the list only when there is none, so an existing list keeps its identity and is merely
// resized.
template <class List>
void ensureList(zeSmartPointer<List>& list, int count, Core::zeMemoryPool* pool)
{
    if (!list)
        list.adopt(List::_instantiateFromPool(pool));
    list->setCount(count);
}

// The channel enum holds bit flags, so a combination such as 3 (TRANSLATION with
// QUATERNION_ROTATION) can arrive. It must be refused where a single slot is to be chosen.
bool isOneChannel(int channel)
{
    return channel == zeTransformSequence::TRANSLATION || channel == zeTransformSequence::QUATERNION_ROTATION ||
           channel == zeTransformSequence::EULER_ROTATION || channel == zeTransformSequence::SCALE;
}

/// The slot of `_interpolationMethod` that a channel uses.
int methodSlot(int channel)
{
    // Slot 0 is translation, 1 either kind of rotation, 2 scale. The two rotations can share a
    // slot because they exclude each other.
    return channel == zeTransformSequence::TRANSLATION ? 0 : channel == zeTransformSequence::SCALE ? 2 : 1;
}

} // namespace

/// Where a time falls: on key k0 alone, or between k0 and k1 at fraction f.
struct zeTransformSequence1_5::Sample
{
    // Both indices must lie inside the keys. k1 is usually k0 + 1, but is 0 when LOOP blends from
    // the last key back to the first.
    int k0 = 0;
    int k1 = 0;
    float f = 0.0f;
    // When false, k0's value is taken as it is and neither f nor any control point is used.
    bool between = false;

    static Sample key(int index) { return {index, index, 0.0f, false}; }
};

// ---- registration and files --------------------------------------------------------------------

void zeTransformSequence1_5::arkRegisterUser()
{
    // The inherited time list (seconds) starts null here: only older files fill it.
    const std::int32_t index = _Meta->getMetaFieldIndex("_timeList");
    // The field is copied before it is changed, so that turning off construction applies to this
    // class's entry and not to the field object obtained from the lookup.
    zeSmartPointer<Core::zeObject> copy = _Meta->getIndexedMetaField(index)->createCopyRef(Core::kZECopyShallow);
    auto* field = static_cast<Core::zeObjectRefMetaField*>(copy.get());
    field->setConstruct(false);
    // The static pointer is set only once the replacement has been accepted, and the class
    // destructor registered below clears it again.
    if (_Meta->validateAndSetMetaField(index, field) == kSuccess)
        k_timeList = field;
    _Meta->registerClassDestructor([] { k_timeList = nullptr; });
}

void zeTransformSequence1_5::makeConcrete(Core::zeMetaObject* storedClass)
{
    // Data stored under the abstract class has its times in seconds, so they are converted to the
    // nanosecond list used everywhere else here.
    if (storedClass == zeTransformSequence::getClassMeta())
    {
        if (!_timeListLong)
            _timeListLong.adopt(Core::zeLongList::_instantiateFromPool(getMemoryPool()));
        if (_timeList)
        {
            for (int i = 0; i < _timeList->getCount(); ++i)
                _timeListLong->append(nanosecondsOf(_timeList->get(i)));
            // The seconds are dropped once converted, so a second pass would find nothing to
            // append again.
            _timeList->setCount(0);
        }
        // The start time defaults to -1, meaning none was given; zero and above becomes the key
        // frame time offset.
        if (_startTime >= 0)
            setKeyFrameTimeOffset(nanosecondsOf(_startTime));
    }
    // This runs for every stored class, not only for the older form.
    std::copy(std::begin(kDefaultMethods), std::end(kDefaultMethods), _interpolationMethod);
}

void zeTransformSequence1_5::postFileRead()
{
    zeTransformSequence::postFileRead();
    // A negative duration means none was set. It is then taken from the keys, last time minus
    // first: keys from 2 s to 7 s give 5 s. Keys in reverse order give 0 rather than another
    // negative value.
    if (_animationDuration >= 0)
        return;
    const int count = getKeyFrameCount();
    _animationDuration =
        count > 0 ? std::max(0LL, saturatedSubtract(_timeListLong->get(count - 1), _timeListLong->get(0))) : 0;
}

// ---- sampling ----------------------------------------------------------------------------------
// The steps of one sample are inline: a combiner takes one sample per bone and state each frame,
// and the calls between these steps were a tenth of its cost.

inline bool zeTransformSequence1_5::locate(long long time, int& cache, Sample& sample) const
{
    // Maps a time to keys in stages: remove the offset, fold times past the end into one cycle by
    // play mode, handle the stretch after the last key, then search for the segment. Returns false
    // only without keys.
    const int count = getKeyFrameCount();
    if (count == 0)
        return false;
    const std::int64_t* times = _timeListLong->getArray();
    const long long duration = std::max<long long>(_animationDuration, 0);
    // With uniform times the first list entry is not a key time but the spacing between keys. Key
    // 0 then lies at time 0.
    const long long spacing = times[0];
    const long long first = _uniformTimeEnabled ? 0 : times[0];
    const long long last = _uniformTimeEnabled ? saturatedMultiply(countOf(_quatList.get()) - 1LL, spacing) : times[count - 1];
    const long long end = _uniformTimeEnabled ? duration : saturatedAdd(first, duration);
    const long long rel = saturatedSubtract(time, _keyframeTimeOffset);
    // Times before the first key hold that key. A zero duration also stops here, so the cycle
    // division below never gets a zero divisor.
    if (duration == 0 || rel < first)
    {
        sample = Sample::key(0);
        return true;
    }
    long long t = rel;
    // A time exactly at the end is not folded, so the end of the first cycle shows its final pose
    // instead of jumping to the start.
    if (rel > end)
    {
        unsigned long long remainder = 0;
        const unsigned cycles = getCycleTime(distance(first, rel), static_cast<unsigned long long>(duration), &remainder);
        switch (_playMode)
        {
        case REPEAT:
        case LOOP:
            t = advance(first, remainder);
            // After wrapping to an earlier time the search restarts at the first segment. The
            // bounds on cache come before the read because a caller's value may be anything.
            if (!_uniformTimeEnabled && cache > 1 && cache < count && t < times[cache - 1])
                cache = 1;
            break;
        case BOUNCE:
            // Odd cycles run backwards. With first 0, end 10 and remainder 3, an odd cycle count
            // gives 10 - 3 = 7 and an even one gives 3.
            t = (cycles & 1) != 0 ? advance(end, 0ULL - remainder) : advance(first, remainder);
            break;
        case CLAMP:
            sample = Sample::key(count - 1);
            return true;
        default:
            sample = Sample::key(0);
            return true;
        }
    }
    if (t > last)
    {
        // The cycle may last longer than the keys. Modes other than LOOP hold the last key over
        // that gap; LOOP uses it to blend back to key 0.
        if (_playMode != LOOP)
        {
            sample = Sample::key(count - 1);
            return true;
        }
        // For listed times the gap runs from the last key to the end of the cycle: 5 steps into a
        // gap of 20 gives 0.25. For uniform times the blend takes one spacing, and a spacing of 0
        // is caught by fraction() before the NaN from fmod matters.
        const float den = _uniformTimeEnabled ? scaledSigned(spacing) : scaled(distance(last, end));
        const float num = _uniformTimeEnabled ? std::fmod(scaledSigned(t), den) : scaled(distance(last, t));
        sample = {count - 1, 0, fraction(num, den), true};
        return true;
    }
    // findSegment needs at least two keys: with one, its clamp would have a lower bound of 1 above
    // an upper bound of 0, and it would read a second time.
    if (count == 1)
    {
        sample = Sample::key(0);
        return true;
    }
    return _uniformTimeEnabled ? findUniformSegment(t, sample) : findSegment(t, cache, sample);
}

inline bool zeTransformSequence1_5::findSegment(long long t, int& cache, Sample& sample) const
{
    // The cache holds the right-hand key of the segment, from 1 to count - 1. With times 0, 10,
    // 20, 30, 40, cache 1 and t 35, the forward search gives 4, so the sample lies between keys 3
    // and 4 at about half way.
    const int count = getKeyFrameCount();
    const std::int64_t* times = _timeListLong->getArray();
    // A caller's cache may be stale or never set: it is brought inside the keys first.
    int c = std::clamp(cache, 1, count - 1);
    // Steadily moving times step at most a key from the cache; jumps search the span they land in.
    if (t > times[c] && c < count - 1 && t > times[c + 1])
        c = searchForward(times, c + 1, count - 1, t);
    else if (t > times[c])
        c = std::min(c + 1, count - 1);
    else if (c > 1 && t < times[c - 1] && t < times[c - 2])
        c = searchBackward(times, c - 2, t);
    else if (c > 1 && t < times[c - 1])
        --c;
    // Stored for the next call, which usually finds its time in this segment or the one after.
    cache = c;
    // Out-of-order keys can make the spans negative or wrap: the fraction is then kept in [0, 1].
    const float num = scaledSigned(static_cast<long long>(distance(times[c - 1], t)));
    const float den = scaledSigned(static_cast<long long>(distance(times[c - 1], times[c])));
    sample = {c - 1, c, fraction(num, den), true};
    return true;
}

bool zeTransformSequence1_5::findUniformSegment(long long t, Sample& sample) const
{
    const int count = getKeyFrameCount();
    const float d = scaledSigned(_timeListLong->get(0));
    // A spacing below one step would make the inverse infinite, so all times then give key 0.
    if (!(d >= kSmallestDenominator))
    {
        sample = Sample::key(0);
        return true;
    }
    const float inverse = 1.0f / d;
    const float u = scaledSigned(t);
    const float position = u * inverse;
    // This bound keeps k0 + 1 inside the keys, and the negated form sends NaN here too, before the
    // cast to int.
    if (!(position < static_cast<float>(count - 1)))
    {
        sample = Sample::key(count - 1);
        return true;
    }
    // With a spacing of 100 steps and t at 250, position is 2.5, so k0 is 2 and the fraction is
    // fmod(250, 100) / 100 = 0.5. The clamp absorbs rounding in the multiplication by the inverse.
    const int k0 = static_cast<int>(position);
    sample = {k0, k0 + 1, std::clamp(std::fmod(u, d) * inverse, 0.0f, 1.0f), true};
    return true;
}

// The lists are stored apart from the times and may be shorter. Sampling indexes them unchecked,
// so every driven channel that will be read must have an entry for each key.
inline bool zeTransformSequence1_5::channelsReady(unsigned channels) const
{
    const int count = getKeyFrameCount();
    const auto ready = [count](const auto* keys, const Math::zeVec3fList* bezier, std::uint8_t method) {
        const bool needsBezier = method != NONE && method != LINEAR;
        // Two control points are needed per key, not per segment: 5 keys need 10. The last pair
        // serves the LOOP blend from the last key to key 0.
        return countOf(keys) >= count && (!needsBezier || countOf(bezier) >= 2 * count);
    };
    // Only channels both asked for and driven count, so a rotation request is not refused because
    // of an incomplete translation list.
    const unsigned driven = _drivenChannels & channels;
    if ((driven & TRANSLATION) != 0 && !ready(_xlateList.get(), _interpolationDataTranslation.get(), _interpolationMethod[0]))
        return false;
    // Quaternions need no control points, since quaternionAt only uses slerp or lerp.
    if ((driven & QUATERNION_ROTATION) != 0 && countOf(_quatList.get()) < count)
        return false;
    if ((driven & EULER_ROTATION) != 0 && !ready(_quatList.get(), _interpolationDataRotation.get(), _interpolationMethod[1]))
        return false;
    return (driven & SCALE) == 0 || ready(_scaleList.get(), _interpolationDataScale.get(), _interpolationMethod[2]);
}

inline zeVec3f zeTransformSequence1_5::vectorAt(const zeVec3f& a, const zeVec3f& b, const Math::zeVec3fList* bezier,
                                         std::uint8_t method, const Sample& sample) const
{
    // Also the path for a single key, so getMatrix(index) gives the stored values without
    // interpolation.
    if (!sample.between || method == NONE)
        return a;
    zeVec3f value;
    if (method == LINEAR)
        return value.lerp(sample.f, a, b);
    // Key k0 owns entries 2·k0 and 2·k0 + 1, so segment 3 uses 6 and 7. The list is not tested for
    // null here; channelsReady must have done so.
    return value.bezierInterpolate(sample.f, a, bezier->get(2 * sample.k0), bezier->get(2 * sample.k0 + 1), b);
}

inline zeVec3f zeTransformSequence1_5::translationAt(const Sample& sample) const
{
    // An undriven channel has no list to read and yields the neutral value: zero here, one for
    // scale.
    if ((_drivenChannels & TRANSLATION) == 0)
        return {0, 0, 0};
    return vectorAt(_xlateList->get(sample.k0), _xlateList->get(sample.k1), _interpolationDataTranslation.get(),
                    _interpolationMethod[0], sample);
}

zeVec3f zeTransformSequence1_5::scaleAt(const Sample& sample) const
{
    if ((_drivenChannels & SCALE) == 0)
        return {1, 1, 1};
    return vectorAt(_scaleList->get(sample.k0), _scaleList->get(sample.k1), _interpolationDataScale.get(),
                    _interpolationMethod[2], sample);
}

zeVec3f zeTransformSequence1_5::eulerAt(const Sample& sample) const
{
    // The shared rotation list holds the angles in degrees in x, y and z; w plays no part. There
    // is no driven test, so call this only when the Euler channel is on.
    const zeQuaternionf& a = _quatList->get(sample.k0);
    const zeQuaternionf& b = _quatList->get(sample.k1);
    return vectorAt({a.x, a.y, a.z}, {b.x, b.y, b.z}, _interpolationDataRotation.get(), _interpolationMethod[1], sample);
}

inline zeQuaternionf zeTransformSequence1_5::quaternionAt(const Sample& sample) const
{
    if ((_drivenChannels & QUATERNION_ROTATION) == 0)
        return {};
    const zeQuaternionf& a = _quatList->get(sample.k0);
    if (!sample.between || _interpolationMethod[1] == NONE)
        return a;
    zeQuaternionf value;
    // SLERP is the only method singled out; any other value apart from NONE blends with lerp.
    if (_interpolationMethod[1] == SLERP)
        return value.slerp(sample.f, a, _quatList->get(sample.k1));
    return value.lerp(sample.f, a, _quatList->get(sample.k1));
}

zeMatrix44f zeTransformSequence1_5::matrixAt(const Sample& sample) const
{
    // Builds the transform in a fixed order: rotation, the shift for the pivot, translation, and
    // last the scale put in front. setMatrix takes a matrix apart on the same footing, so the two
    // must change together.
    zeMatrix44f m;
    if ((_drivenChannels & QUATERNION_ROTATION) != 0)
        quaternionAt(sample).getRotationMatrix(m);
    else if ((_drivenChannels & EULER_ROTATION) != 0)
    {
        const zeVec3f degrees = eulerAt(sample);
        m.setRotationRadians(degrees.x * kRadiansPerDegree, degrees.y * kRadiansPerDegree, degrees.z * kRadiansPerDegree);
    }
    if ((_drivenChannels & (QUATERNION_ROTATION | EULER_ROTATION)) != 0)
    {
        // The shift is the pivot minus the turned pivot, which leaves the pivot in place. For
        // pivot (1, 0, 0) and a half turn about z, the turned pivot is (-1, 0, 0) and the shift
        // (2, 0, 0), which brings it back to (1, 0, 0).
        zeVec3f turned = _centerOfRotation;
        turned.transformVector(m);
        m.setTranslation(_centerOfRotation - turned);
    }
    // Added to what is there, because the translation may already hold the pivot's shift.
    if ((_drivenChannels & TRANSLATION) != 0)
        m.setTranslation(m.getTranslation() + translationAt(sample));
    if ((_drivenChannels & SCALE) != 0)
        m.preScale(scaleAt(sample));
    return m;
}

bool zeTransformSequence1_5::sampleMatrix(zeMatrix44f& m, long long time, int& cache) const
{
    Sample sample;
    // The length check comes first, so a sequence with incomplete lists fails without moving the
    // cache.
    if (!channelsReady(TRANSLATION | QUATERNION_ROTATION | EULER_ROTATION | SCALE) || !locate(time, cache, sample))
        return false;
    const zeMatrix44f result = matrixAt(sample);
    // The result is built aside and tested, so m keeps its old value on failure. The cache may
    // have moved by then.
    if (!isFinite(result))
        return false;
    m = result;
    return true;
}

bool zeTransformSequence1_5::sampleRotation(zeQuaternionf& q, zeVec3f* t, long long time, int& cache) const
{
    Sample sample;
    // A null t asks for the rotation alone, and the translation list is then neither checked nor
    // read.
    const unsigned channels = t != nullptr ? QUATERNION_ROTATION | TRANSLATION : QUATERNION_ROTATION;
    if (!channelsReady(channels) || !locate(time, cache, sample))
        return false;
    const zeVec3f translation = t != nullptr ? translationAt(sample) : zeVec3f();
    const zeQuaternionf rotation = quaternionAt(sample);
    // Both values are tested before either is written, so the caller never gets a new translation
    // with an old rotation.
    if (!isFinite(translation) || !isFinite(rotation))
        return false;
    if (t != nullptr)
        *t = translation;
    q = rotation;
    return true;
}

bool zeTransformSequence1_5::getMatrix(zeMatrix44f& m, long long time)
{
    // Despite its name _lastTime is a key index, the sequence's own search position. This form
    // therefore changes the sequence on sampling, while the one taking lastKey keeps the position
    // with the caller.
    return sampleMatrix(m, time, _lastTime);
}

bool zeTransformSequence1_5::getMatrix(zeMatrix44f& m, long long time, int& lastKey, zeTransformSourceParameters*)
{
    return sampleMatrix(m, time, lastKey);
}

bool zeTransformSequence1_5::getQuaternion(zeQuaternionf& q, long long time)
{
    return sampleRotation(q, nullptr, time, _lastTime);
}

bool zeTransformSequence1_5::getQuaternion(zeQuaternionf& q, long long time, int& lastKey, zeTransformSourceParameters*)
{
    return sampleRotation(q, nullptr, time, lastKey);
}

bool zeTransformSequence1_5::getQuaternionAndTranslation(zeQuaternionf& q, zeVec3f& t, long long time)
{
    return sampleRotation(q, &t, time, _lastTime);
}

bool zeTransformSequence1_5::getQuaternionAndTranslation(zeQuaternionf& q, zeVec3f& t, long long time, int& lastKey,
                                                          zeTransformSourceParameters*)
{
    return sampleRotation(q, &t, time, lastKey);
}

long long zeTransformSequence1_5::getFirstFrameTime()
{
    return saturatedAdd(_keyframeTimeOffset, getKeyFrameCount() > 0 ? _timeListLong->get(0) : 0);
}

long long zeTransformSequence1_5::getLastFrameTime()
{
    if (getKeyFrameCount() == 0)
        return _keyframeTimeOffset;
    // The end is the first key plus the duration, not the last key's time, because a cycle may run
    // on past its last key.
    return saturatedAdd(getFirstFrameTime(), _animationDuration);
}

// ---- keys --------------------------------------------------------------------------------------

bool zeTransformSequence1_5::getMatrix(int index, zeMatrix44f* m) const
{
    // Unlike the timed forms, this one does not test the result for finite values.
    if (index < 0 || index >= getKeyFrameCount() || !channelsReady(TRANSLATION | QUATERNION_ROTATION | EULER_ROTATION | SCALE))
        return false;
    *m = matrixAt(Sample::key(index));
    return true;
}

void zeTransformSequence1_5::setMatrix(int index, const zeMatrix44f* m)
{
    if ((_drivenChannels & TRANSLATION) != 0)
    {
        const zeVec3f translation = m->getTranslation();
        setTranslation(index, &translation);
    }
    zeMatrix44f rotation = *m;
    if ((_drivenChannels & SCALE) != 0)
    {
        zeVec3f scale;
        // The scale sits in front of the rotation, so it shows as the lengths of the first three
        // rows; a row (0, 2, 0) gives 2.
        for (int row = 0; row < 3; ++row)
            (&scale.x)[row] = zeVec3f(m->m[4 * row], m->m[4 * row + 1], m->m[4 * row + 2]).length();
        // A quaternion cannot hold a mirroring, so it goes into the scale. For a diagonal of 2, 3,
        // -4 the determinant is -24 and the scale becomes (-2, -3, -4), leaving a diagonal of -1,
        // -1, 1: a half turn about z.
        if (m->determinant() < 0)
            scale = -scale;
        setScale(index, &scale);
        rotation.preScale({1 / scale.x, 1 / scale.y, 1 / scale.z});
    }
    zeQuaternionf q;
    q.setMatrix(rotation);
    if ((_drivenChannels & QUATERNION_ROTATION) != 0)
        setQuaternion(index, &q);
    else if ((_drivenChannels & EULER_ROTATION) != 0)
    {
        // Euler keys are kept in degrees, while the quaternion gives radians.
        const zeVec3f degrees = kDegreesPerRadian * q.getRotationRadians();
        setEulerRotation(index, &degrees);
    }
}

void zeTransformSequence1_5::removeKeyFrame(int index)
{
    if (index < 0 || index >= getKeyFrameCount())
        return;
    // The time and the driven channels' entries go together, so that an index still names one key
    // across these lists.
    _timeListLong->remove(index);
    if ((_drivenChannels & TRANSLATION) != 0 && _xlateList)
        _xlateList->remove(index);
    if ((_drivenChannels & (QUATERNION_ROTATION | EULER_ROTATION)) != 0 && _quatList)
        _quatList->remove(index);
    if ((_drivenChannels & SCALE) != 0 && _scaleList)
        _scaleList->remove(index);
}

void zeTransformSequence1_5::insertKeyFrame(int index)
{
    if (index < 0 || index >= getKeyFrameCount())
        return;
    // The new key is a copy of the one at index, so both hold the same time and values until the
    // caller changes one. Lists too short to have that entry are left alone.
    const auto duplicate = [index](auto* list) {
        if (list != nullptr && index < list->getCount())
            list->insert(index, list->get(index));
    };
    duplicate(_timeListLong.get());
    if ((_drivenChannels & TRANSLATION) != 0)
        duplicate(_xlateList.get());
    if ((_drivenChannels & (QUATERNION_ROTATION | EULER_ROTATION)) != 0)
        duplicate(_quatList.get());
    if ((_drivenChannels & SCALE) != 0)
        duplicate(_scaleList.get());
    for (Math::zeVec3fList* bezier :
         {_interpolationDataTranslation.get(), _interpolationDataRotation.get(), _interpolationDataScale.get()})
        if (bezier != nullptr && 2 * index + 1 < bezier->getCount())
        {
            // Both inserts read position 2·index + 1 on purpose. From the pair A, B the first
            // insert gives B, A, B, which puts A at that position, and the second gives A, B, A,
            // B.
            bezier->insert(2 * index, bezier->get(2 * index + 1));
            bezier->insert(2 * index, bezier->get(2 * index + 1));
        }
}

void zeTransformSequence1_5::setKeyFrameCount(int count)
{
    // A negative count is ignored, whereas zero is valid and empties the lists.
    if (count < 0)
        return;
    ensureList(_timeListLong, count, getMemoryPool());
    resizeDrivenLists(count);
}

void zeTransformSequence1_5::resizeDrivenLists(int count)
{
    if ((_drivenChannels & TRANSLATION) != 0)
        ensureList(_xlateList, count, getMemoryPool());
    if ((_drivenChannels & (QUATERNION_ROTATION | EULER_ROTATION)) != 0)
        ensureList(_quatList, count, getMemoryPool());
    if ((_drivenChannels & SCALE) != 0)
        ensureList(_scaleList, count, getMemoryPool());
}

void zeTransformSequence1_5::setTranslation(int index, const zeVec3f* translation)
{
    // The getter returns null for an undriven channel or an index outside the list, so such a
    // write is silently dropped. The other key setters work the same way.
    if (zeVec3f* key = getTranslation(index))
        *key = *translation;
}

int zeTransformSequence1_5::getTranslationCount() const
{
    return (_drivenChannels & TRANSLATION) != 0 ? countOf(_xlateList.get()) : 0;
}

zeVec3f* zeTransformSequence1_5::getTranslation(int index) const
{
    return (_drivenChannels & TRANSLATION) != 0 ? elementOf<zeVec3f>(_xlateList.get(), index) : nullptr;
}

void zeTransformSequence1_5::setQuaternion(int index, const zeQuaternionf* rotation)
{
    if (zeQuaternionf* key = getQuaternion(index))
        *key = *rotation;
}

zeQuaternionf* zeTransformSequence1_5::getQuaternion(int index) const
{
    // Gives null while the shared list holds Euler angles, so degrees cannot be taken for a
    // quaternion; getEulerRotation does the reverse.
    return (_drivenChannels & QUATERNION_ROTATION) != 0 ? elementOf<zeQuaternionf>(_quatList.get(), index) : nullptr;
}

void zeTransformSequence1_5::setEulerRotation(int index, const zeVec3f* degrees)
{
    if (zeQuaternionf* key = getEulerRotation(index))
        *key = {degrees->x, degrees->y, degrees->z, 0};
}

zeQuaternionf* zeTransformSequence1_5::getEulerRotation(int index) const
{
    return (_drivenChannels & EULER_ROTATION) != 0 ? elementOf<zeQuaternionf>(_quatList.get(), index) : nullptr;
}

void zeTransformSequence1_5::setScale(int index, const zeVec3f* scale)
{
    if (zeVec3f* key = getScale(index))
        *key = *scale;
}

zeVec3f* zeTransformSequence1_5::getScale(int index) const
{
    return (_drivenChannels & SCALE) != 0 ? elementOf<zeVec3f>(_scaleList.get(), index) : nullptr;
}

int zeTransformSequence1_5::getScaleCount() const
{
    return (_drivenChannels & SCALE) != 0 ? countOf(_scaleList.get()) : 0;
}

void zeTransformSequence1_5::setTimeAsLong(int index, long long time)
{
    // Times are stored as given and not sorted; the searches are written to stay inside the keys
    // even when the order is broken.
    if (index >= 0 && index < getKeyFrameCount())
        _timeListLong->get(index) = time;
}

long long zeTransformSequence1_5::getTimeAsLong(int index) const
{
    // The 0 for an index outside the keys cannot be told from a key at time 0.
    return index >= 0 && index < getKeyFrameCount() ? _timeListLong->get(index) : 0;
}

void zeTransformSequence1_5::setDuration(unsigned long long duration)
{
    // Limited to the signed maximum, since a larger value would turn negative, and a negative
    // duration counts as unset.
    _animationDuration = static_cast<long long>(std::min<unsigned long long>(duration, kMaxTime));
}

// ---- channels ----------------------------------------------------------------------------------

zeSmartPointer<Math::zeVec3fList>& zeTransformSequence1_5::bezierSlot(DRIVEN_CHANNEL channel)
{
    // Returns the pointer itself by reference, so callers can create or release the list through
    // it.
    if (channel == TRANSLATION)
        return _interpolationDataTranslation;
    return channel == SCALE ? _interpolationDataScale : _interpolationDataRotation;
}

void zeTransformSequence1_5::setInterpolationMethod(DRIVEN_CHANNEL channel, INTERPOLATION_METHOD method)
{
    if (!isOneChannel(channel) || (_drivenChannels & channel) == 0)
        return;
    // SLERP is accepted for quaternions only, and BEZIER for the other channels only; a method
    // that does not fit leaves everything as it was.
    const bool allowed = method == NONE || method == LINEAR ||
                         (channel == QUATERNION_ROTATION ? method == SLERP : method == BEZIER);
    if (!allowed)
        return;
    _interpolationMethod[methodSlot(channel)] = static_cast<std::uint8_t>(method);
    zeSmartPointer<Math::zeVec3fList>& bezier = bezierSlot(channel);
    // Old control points are dropped on each accepted call, even when BEZIER is chosen again, so
    // they must be set afterwards. Their absence also matters to isTransformable.
    bezier = nullptr;
    if (method == BEZIER)
        ensureList(bezier, 2 * getKeyFrameCount(), getMemoryPool());
}

void zeTransformSequence1_5::setComponentChannels(unsigned char channels)
{
    // A request for both rotations is ignored as a whole, because they would share one list.
    if ((channels & QUATERNION_ROTATION) != 0 && (channels & EULER_ROTATION) != 0)
        return;
    const unsigned char before = _drivenChannels;
    _drivenChannels = channels;
    const int count = getKeyFrameCount();
    // Channels that stay driven keep their keys; newly driven ones get a list of the current key
    // count, and dropped ones lose theirs. Switching between the two rotations keeps the old
    // numbers, so the caller has to write new ones.
    const auto update = [&](unsigned bits, auto& list) {
        if ((channels & bits) == 0)
            list = nullptr;
        else if ((before & bits) == 0 || !list)
            ensureList(list, count, getMemoryPool());
    };
    update(TRANSLATION, _xlateList);
    update(QUATERNION_ROTATION | EULER_ROTATION, _quatList);
    update(SCALE, _scaleList);
    // Methods and control points are reset even for channels that stay, so choose the channels
    // first and the interpolation after.
    _interpolationMethod[0] = LINEAR;
    _interpolationMethod[1] = (channels & EULER_ROTATION) != 0 ? LINEAR : SLERP;
    _interpolationMethod[2] = LINEAR;
    _interpolationDataTranslation = nullptr;
    _interpolationDataRotation = nullptr;
    _interpolationDataScale = nullptr;
}

int zeTransformSequence1_5::getInterpolationMethod(DRIVEN_CHANNEL channel)
{
    // -1 marks an undriven channel or a combination of flags; it is distinct from NONE, which is
    // 0.
    if (!isOneChannel(channel) || (_drivenChannels & channel) == 0)
        return -1;
    return _interpolationMethod[methodSlot(channel)];
}

void zeTransformSequence1_5::setInterpolationData(int index, DRIVEN_CHANNEL channel, const zeVec3f& first,
                                                  const zeVec3f& second)
{
    if ((_drivenChannels & channel) == 0 || !isOneChannel(channel))
        return;
    zeSmartPointer<Math::zeVec3fList>& bezier = bezierSlot(channel);
    // The list is made on demand, whatever the channel's method is. Its mere presence makes
    // isTransformable false.
    if (countOf(bezier.get()) == 0)
        ensureList(bezier, 2 * getKeyFrameCount(), getMemoryPool());
    // With 5 keys the list has 10 entries, so key 4 fills 8 and 9 and key 5 is ignored.
    if (index >= 0 && 2 * index + 1 < bezier->getCount())
    {
        bezier->get(2 * index) = first;
        bezier->get(2 * index + 1) = second;
    }
}

void zeTransformSequence1_5::addTranslationChannel()
{
    // Calling this for a driven channel changes nothing. Unlike setComponentChannels, adding a
    // channel leaves the methods and control points of the others alone.
    if ((_drivenChannels & TRANSLATION) != 0)
        return;
    _drivenChannels |= TRANSLATION;
    ensureList(_xlateList, getKeyFrameCount(), getMemoryPool());
    _interpolationMethod[0] = LINEAR;
    _interpolationDataTranslation = nullptr;
}

void zeTransformSequence1_5::addQuaternionRotationChannel()
{
    if ((_drivenChannels & QUATERNION_ROTATION) != 0)
        return;
    _drivenChannels |= QUATERNION_ROTATION;
    ensureList(_quatList, getKeyFrameCount(), getMemoryPool());
    // Starts with LINEAR, whereas setComponentChannels gives quaternions SLERP.
    _interpolationMethod[1] = LINEAR;
    _interpolationDataRotation = nullptr;
}

void zeTransformSequence1_5::addScaleChannel()
{
    if ((_drivenChannels & SCALE) != 0)
        return;
    _drivenChannels |= SCALE;
    ensureList(_scaleList, getKeyFrameCount(), getMemoryPool());
    _interpolationMethod[2] = LINEAR;
    _interpolationDataScale = nullptr;
}

void zeTransformSequence1_5::removeTranslationChannel()
{
    // Flag and list go together: a driven channel without its list would make channelsReady refuse
    // every sample that needs it.
    _drivenChannels &= static_cast<std::uint8_t>(~TRANSLATION);
    _xlateList = nullptr;
}

void zeTransformSequence1_5::removeScaleChannel()
{
    _drivenChannels &= static_cast<std::uint8_t>(~SCALE);
    _scaleList = nullptr;
}

void zeTransformSequence1_5::validateKeyframes()
{
    if ((_drivenChannels & QUATERNION_ROTATION) == 0 || !_quatList)
        return;
    const int count = std::min(getKeyFrameCount(), _quatList->getCount());
    // q and -q are the same rotation, but blending between them passes through zero. Working
    // forwards carries a flip along: q, -q, -q becomes q, q, -q and then q, q, q. Only nearly
    // opposite neighbours are changed; a dot product of -0.5 is left.
    for (int i = 0; i + 1 < count; ++i)
        if (_quatList->get(i).dot(_quatList->get(i + 1)) < -0.99999f)
            _quatList->get(i + 1) = -_quatList->get(i + 1);
}

// ---- baking ------------------------------------------------------------------------------------

bool zeTransformSequence1_5::isTransformable() const
{
    // transform rewrites keys but not control points, so a sequence that has any cannot be baked
    // faithfully.
    return zeTransformSequence::isTransformable() && !_interpolationDataTranslation && !_interpolationDataRotation &&
           !_interpolationDataScale;
}

void zeTransformSequence1_5::transform(const zeMatrix44f& m)
{
    const int count = getKeyFrameCount();
    for (int i = 0; i < count; ++i)
    {
        zeMatrix44f key;
        // Whether this fails depends on the lists and not on i, so it fails at the first key,
        // before any key has been changed.
        if (!getMatrix(i, &key))
            break;
        key.multiply(key, m);
        setMatrix(i, &key);
    }
    // Each key's matrix already contained the pivot's shift, so leaving the pivot set would apply
    // it a second time.
    _centerOfRotation = {0, 0, 0};
}

// ---- compression -------------------------------------------------------------------------------

bool zeTransformSequence1_5::compress(bool releaseUncompressed)
{
    if (compressed())
        return false;
    // The codes are gathered in a separate object and attached only after each list has succeeded,
    // so a failure leaves the sequence as it was.
    zeSmartPointer<zeCompressedTransformSequence1_5Data> data;
    data.adopt(zeCompressedTransformSequence1_5Data::_instantiateFromPool(getMemoryPool()));
    namespace zc = Utils::zeCompression;
    const auto codes = [this](zeSmartPointer<Core::zeUnsignedShortList>& list) -> Core::zeUnsignedShortList* {
        list.adopt(Core::zeUnsignedShortList::_instantiateFromPool(getMemoryPool()));
        return list.get();
    };
    if ((_drivenChannels & TRANSLATION) != 0 &&
        !zc::zeCompressVec3fList(_xlateList.get(), codes(data->_compressedTranslationList), data->_translationBase,
                                 data->_translationRange))
        return false;
    if ((_drivenChannels & QUATERNION_ROTATION) != 0 &&
        !zc::zeCompressVec4fList(_quatList.get(), codes(data->_compressedQuatList), data->_quatBase, data->_quatRange))
        return false;
    if ((_drivenChannels & SCALE) != 0 &&
        !zc::zeCompressVec3fList(_scaleList.get(), codes(data->_compressedScaleList), data->_scaleBase,
                                 data->_scaleRange))
        return false;
    _compressedDataObject = data;
    // The full keys are given up only once the codes are in place.
    if (releaseUncompressed)
        releaseUncompressedData();
    return true;
}

bool zeTransformSequence1_5::uncompress(bool releaseCompressed)
{
    if (!compressed())
        return false;
    const zeCompressedTransformSequence1_5Data& data = *_compressedDataObject;
    const int count = getKeyFrameCount();
    // The unpacking calls take a bare array and a key count, so the number of codes must match
    // exactly: 5 keys need 15 for a translation and 20 for a quaternion. Undriven channels pass
    // without a look at their data.
    const auto fits = [count](unsigned bit, unsigned driven, const Core::zeUnsignedShortList* codes, int perKey,
                              float base, float range) {
        return (driven & bit) == 0 || (codes != nullptr && countOf(codes) == perKey * count &&
                                       std::isfinite(base) && std::isfinite(range));
    };
    // All channels are checked before the first list is written, so a refusal never leaves a
    // mixture of old and unpacked keys.
    if (!fits(TRANSLATION, _drivenChannels, data._compressedTranslationList.get(), 3, data._translationBase,
              data._translationRange) ||
        !fits(QUATERNION_ROTATION, _drivenChannels, data._compressedQuatList.get(), 4, data._quatBase, data._quatRange) ||
        !fits(SCALE, _drivenChannels, data._compressedScaleList.get(), 3, data._scaleBase, data._scaleRange))
        return false;
    namespace zc = Utils::zeCompression;
    if ((_drivenChannels & TRANSLATION) != 0)
    {
        // Sizing must come before getArray, since the call below writes count keys straight into
        // that memory.
        ensureList(_xlateList, count, getMemoryPool());
        zc::zeUncompressVec3fArray(data._compressedTranslationList->getArray(), count, data._translationBase,
                                   data._translationRange, _xlateList->getArray());
    }
    if ((_drivenChannels & QUATERNION_ROTATION) != 0)
    {
        ensureList(_quatList, count, getMemoryPool());
        zc::zeUncompressVec4fArray(data._compressedQuatList->getArray(), count, data._quatBase, data._quatRange,
                                   _quatList->getArray());
    }
    if ((_drivenChannels & SCALE) != 0)
    {
        ensureList(_scaleList, count, getMemoryPool());
        zc::zeUncompressVec3fArray(data._compressedScaleList->getArray(), count, data._scaleBase, data._scaleRange,
                                   _scaleList->getArray());
    }
    if (releaseCompressed)
        releaseCompressedData();
    return true;
}

void zeTransformSequence1_5::releaseUncompressedData()
{
    // The lists are emptied but stay attached. While there are keys and driven channels, sampling
    // then returns false until uncompress fills them again. The casts give the three list types a
    // common one for the loop.
    for (Core::zeDataList* list : {static_cast<Core::zeDataList*>(_xlateList.get()), static_cast<Core::zeDataList*>(_quatList.get()),
                                   static_cast<Core::zeDataList*>(_scaleList.get())})
        if (list != nullptr)
            list->clear();
}

// ---- comparisons -------------------------------------------------------------------------------

bool zeTransformSequence1_5::compareTranslations(const zeVec3f& a, const zeVec3f& b, float tolerance)
{
    // The tolerance applies to each axis, not to the distance: with 1, a difference of (1, 1, 1)
    // passes although it is about 1.73 long.
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

bool zeTransformSequence1_5::compareQuaternions(const zeQuaternionf& a, const zeQuaternionf& b, double tolerance)
{
    const double dot = a.dot(b);
    // A negative dot product fails at once, so q and -q count as different although they turn
    // alike.
    return dot >= 0 && 1 - dot <= tolerance;
}

bool zeTransformSequence1_5::compareTimes(long long a, long long b, long long tolerance)
{
    // The larger time is put second so the unsigned distance is correct even for opposite
    // extremes. A negative tolerance acts as 0, that is, exact equality.
    return (a >= b ? distance(b, a) : distance(a, b)) <= static_cast<unsigned long long>(std::max(tolerance, 0LL));
}

namespace {

/// The comparison of two key lists under the rules shared by the three list comparisons.
template <class List, class Equal>
bool compareLists(const List* mine, const List* theirs, bool bothDriven, Equal equal)
{
    // False also covers two sequences already sharing one list, so it does not always mean that
    // the keys differ. Two separate empty lists compare as equal.
    if (!bothDriven || mine == nullptr || theirs == nullptr || mine == theirs || mine->getCount() != theirs->getCount())
        return false;
    for (int i = 0; i < mine->getCount(); ++i)
        if (!equal(mine->get(i), theirs->get(i)))
            return false;
    return true;
}

} // namespace

bool zeTransformSequence1_5::compareTranslationLists(const zeTransformSequence1_5* other, float tolerance) const
{
    // other must not be null. A sequence compared with itself gives false, as does a channel that
    // only one of them drives.
    const bool driven = other != this && (_drivenChannels & other->_drivenChannels & TRANSLATION) != 0;
    return compareLists(_xlateList.get(), other->_xlateList.get(), driven,
                        [tolerance](const zeVec3f& a, const zeVec3f& b) { return compareTranslations(a, b, tolerance); });
}

bool zeTransformSequence1_5::compareQuaternionLists(const zeTransformSequence1_5* other, double tolerance) const
{
    const bool driven = other != this && (_drivenChannels & other->_drivenChannels & QUATERNION_ROTATION) != 0;
    return compareLists(_quatList.get(), other->_quatList.get(), driven,
                        [tolerance](const zeQuaternionf& a, const zeQuaternionf& b) {
                            return compareQuaternions(a, b, tolerance);
                        });
}

bool zeTransformSequence1_5::compareTimeLists(const zeTransformSequence1_5* other, long long tolerance) const
{
    // Times belong to no channel, so the only condition is that the sequences are two different
    // ones.
    return compareLists(_timeListLong.get(), other->_timeListLong.get(), other != this,
                        [tolerance](long long a, long long b) { return compareTimes(a, b, tolerance); });
}

bool zeTransformSequence1_5::compareKeyFrames(int first, int second, float translationTolerance,
                                             double quaternionTolerance, float eulerTolerance, float scaleTolerance) const
{
    // Undriven channels are skipped, while a driven one lacking either key makes the keys differ.
    // Key times are not compared.
    if (const zeVec3f *a = getTranslation(first), *b = getTranslation(second);
        (_drivenChannels & TRANSLATION) != 0 && (a == nullptr || b == nullptr || !compareTranslations(*a, *b, translationTolerance)))
        return false;
    if (const zeQuaternionf *a = getQuaternion(first), *b = getQuaternion(second); (_drivenChannels & QUATERNION_ROTATION) != 0)
    {
        if (a == nullptr || b == nullptr)
            return false;
        const double dot = a->dot(*b);
        // The absolute value also rejects a dot product above 1 by more than the tolerance, which
        // compareQuaternions lets through.
        if (dot < 0 || std::fabs(1 - dot) > quaternionTolerance)
            return false;
    }
    // Angles are compared as plain numbers in degrees, so 0 and 360 differ although they turn
    // alike.
    if (const zeQuaternionf *a = getEulerRotation(first), *b = getEulerRotation(second);
        (_drivenChannels & EULER_ROTATION) != 0 &&
        (a == nullptr || b == nullptr || !compareTranslations({a->x, a->y, a->z}, {b->x, b->y, b->z}, eulerTolerance)))
        return false;
    if (const zeVec3f *a = getScale(first), *b = getScale(second);
        (_drivenChannels & SCALE) != 0 && (a == nullptr || b == nullptr || !compareTranslations(*a, *b, scaleTolerance)))
        return false;
    return true;
}

} // namespace Qel::Sg
