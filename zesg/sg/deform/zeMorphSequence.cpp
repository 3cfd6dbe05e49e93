/*
 * Stores keyed morph weights and evaluates them at a point in time. A weight whose own key count
 * is 0 follows the master key times, so edits of master keys also reshape the value lists of those
 * weights, while own keys are edited weight by weight. Evaluation subtracts the start offset,
 * folds the elapsed time into one cycle according to the play mode, finds the keys around it and
 * interpolates each weight between them. Key counts are set before times and values, whose setters
 * write into existing slots.
 */
#include <zesg/sg/deform/zeMorphSequence.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/sg/deform/zeMorphInstance.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeMorphSequence, zeMorphSequenceDataList, zeMorphSequenceData, Core::zeUnsignedIntList)
ZE_DEFINE_FIELDS(zeMorphSequence)

namespace {

// One unit is 2^18 = 262144 ns, about 0.26 ms, so a 32-bit count spans roughly 13 days.
constexpr int kMorphUnitShift = 18;
// A count with this bit set is not applied to the interpolation list.
constexpr std::int32_t kNoInterpolationBit = 1 << 30;

std::uint32_t toMorphUnits(std::int64_t ns)
{
    // The shift rounds down, so times do not survive a round trip exactly: 1000000 ns becomes 3
    // units, which read back as 786432 ns.
    return static_cast<std::uint32_t>(ns >> kMorphUnitShift);
}

std::int64_t toNanoseconds(std::uint32_t units)
{
    // Widened before the shift, because in 32 bits the top 18 bits would be lost.
    return static_cast<std::int64_t>(units) << kMorphUnitShift;
}

std::int64_t secondsToNanoseconds(float seconds)
{
    // The product is taken in double: around 1e9 neighbouring floats lie 64 ns apart.
    return static_cast<std::int64_t>(static_cast<double>(seconds) * 1e9);
}

template <class List>
std::int32_t countOf(const List* list)
{
    return list != nullptr ? list->getCount() : 0;
}

template <class List>
void duplicate(List* list, std::int32_t index)
{
    // The index is checked against each list on its own, so a value list shorter than the key list
    // is left as it is.
    if (list != nullptr && index >= 0 && index < list->getCount())
        list->insert(index, list->get(index));
}

template <class List>
void eraseAt(List* list, std::int32_t index)
{
    if (list != nullptr && index >= 0 && index < list->getCount())
        list->remove(index);
}

void duplicatePair(Core::zeFloatList* list, std::int32_t key)
{
    if (countOf(list) < 2 * key + 2)
        return;
    // Key k owns the entries 2k and 2k + 1. Both are read before an insert shifts them, and c1
    // goes in first so that c0 ends up in front: key 1 of [a b c d] gives [a b c d c d].
    const float c0 = list->get(2 * key);
    const float c1 = list->get(2 * key + 1);
    list->insert(2 * key, c1);
    list->insert(2 * key, c0);
}

void erasePair(Core::zeFloatList* list, std::int32_t key)
{
    if (countOf(list) < 2 * key + 2)
        return;
    list->remove(2 * key, 2);
}

float lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

// The value of key `k`; hostile data may hold fewer values than keys, the last one then stands.
float valueAt(const Core::zeFloatList& values, std::int32_t k)
{
    // Needs at least one value, as an empty list would give index -1; update() skips such weights
    // before it evaluates.
    const std::int32_t last = values.getCount() - 1;
    return values.get(k < last ? k : last);
}

} // namespace

// ---- weights and keys -----------------------------------------------------------------------

zeMorphSequenceData* zeMorphSequence::getCoefficientData(std::int32_t weight) const
{
    if (_coefList == nullptr || weight < 0 || weight >= _coefList->getCount())
        return nullptr;
    return _coefList->get(weight);
}

void zeMorphSequence::sizeValues(zeMorphSequenceData& data, std::int32_t count) const
{
    if (data._dataList != nullptr)
        data._dataList->setCount(count);
    // Two control values per key, sized only while the method is BEZIER. The bit test keeps 2 *
    // count from overflowing, which a count of 2^30 would do.
    if (isBezier() && data._interpList != nullptr && (count & kNoInterpolationBit) == 0)
        data._interpList->setCount(2 * count);
}

void zeMorphSequence::setCoefficientCount(std::int32_t count)
{
    if (count < 0 || _coefList == nullptr)
        return;
    const std::int32_t old = _coefList->getCount();
    if (_coefList->setCount(count) != kSuccess)
        return;
    // Only slots added by this call get new data; when the count shrinks or stays, the loop does
    // not run.
    for (std::int32_t i = old; i < count; ++i)
    {
        zeSmartPointer<zeMorphSequenceData> data;
        data.adopt(zeMorphSequenceData::_instantiateFromPool(getMemoryPool()));
        if (_keyCount > 0)
            sizeValues(*data, _keyCount);
        _coefList->set(i, data.get());
    }
    _coefCount = count;
}

void zeMorphSequence::setKeyFrameCount(std::int32_t count)
{
    if (count < 0 || _timeList == nullptr || _timeList->setCount(count) != kSuccess)
        return;
    _keyCount = count;
    _lastKey = 0;
    // Weights with own keys keep their lists, since their values belong to their own times.
    for (std::int32_t i = 0; i < countOf(_coefList.get()); ++i)
        if (zeMorphSequenceData* data = _coefList->get(i); data != nullptr && data->_keyCount == 0)
            sizeValues(*data, count);
}

void zeMorphSequence::setKeyFrameCount(std::int32_t weight, std::int32_t count)
{
    zeMorphSequenceData* data = getCoefficientData(weight);
    if (data == nullptr || count < 0 || data->_timeList == nullptr)
        return;
    if (data->_timeList->setCount(count) != kSuccess)
        return;
    // A count of 0 empties the values as well, and the weight then counts as a user of the master
    // keys, without values until it is sized again.
    sizeValues(*data, count);
    data->_keyCount = count;
    data->_lastKey = 0;
}

std::int32_t zeMorphSequence::getKeyFrameCount(std::int32_t weight) const
{
    const zeMorphSequenceData* data = getCoefficientData(weight);
    return data != nullptr ? data->_keyCount : 0;
}

void zeMorphSequence::useMasterKeyFrames(std::int32_t weight)
{
    zeMorphSequenceData* data = getCoefficientData(weight);
    // The values stay in place and are matched to the master times from here on, so both key
    // counts must agree; only the weight's own times are dropped.
    if (data == nullptr || data->_keyCount != _keyCount)
        return;
    if (data->_timeList != nullptr)
        data->_timeList->setCount(0);
    data->_keyCount = 0;
}

void zeMorphSequence::insertKeyFrame(std::int32_t key)
{
    if (key < 0 || key >= countOf(_timeList.get()))
        return;
    duplicate(_timeList.get(), key);
    for (std::int32_t i = 0; i < countOf(_coefList.get()); ++i)
        if (zeMorphSequenceData* data = _coefList->get(i); data != nullptr && data->_keyCount == 0)
        {
            duplicate(data->_dataList.get(), key);
            duplicatePair(data->_interpList.get(), key);
        }
    // The count starts at -1, which masterKeyCount() turns into 0 before the addition.
    _keyCount = masterKeyCount() + 1;
}

// The key comes first and the weight second, the reverse of setKeyCoefficient and the per-weight
// setTime. Both are plain integers, so swapped arguments still compile.
void zeMorphSequence::insertKeyFrame(std::int32_t key, std::int32_t weight)
{
    zeMorphSequenceData* data = getCoefficientData(weight);
    if (data == nullptr || key < 0 || key >= countOf(data->_timeList.get()))
        return;
    duplicate(data->_timeList.get(), key);
    duplicate(data->_dataList.get(), key);
    duplicatePair(data->_interpList.get(), key);
    ++data->_keyCount;
}

// The duration is left alone even when the latest key goes, so the cycle keeps its length until
// setDuration() shortens it.
void zeMorphSequence::removeKeyFrame(std::int32_t key)
{
    if (key < 0 || key >= countOf(_timeList.get()))
        return;
    eraseAt(_timeList.get(), key);
    for (std::int32_t i = 0; i < countOf(_coefList.get()); ++i)
        if (zeMorphSequenceData* data = _coefList->get(i); data != nullptr && data->_keyCount == 0)
        {
            eraseAt(data->_dataList.get(), key);
            erasePair(data->_interpList.get(), key);
        }
    _keyCount = masterKeyCount() - 1;
}

void zeMorphSequence::removeKeyFrame(std::int32_t key, std::int32_t weight)
{
    zeMorphSequenceData* data = getCoefficientData(weight);
    if (data == nullptr || key < 0 || key >= countOf(data->_timeList.get()))
        return;
    eraseAt(data->_timeList.get(), key);
    eraseAt(data->_dataList.get(), key);
    erasePair(data->_interpList.get(), key);
    --data->_keyCount;
}

void zeMorphSequence::setKeyCoefficient(std::int32_t weight, const float* values)
{
    zeMorphSequenceData* data = getCoefficientData(weight);
    if (data == nullptr || values == nullptr || data->_dataList == nullptr)
        return;
    // The loop ends at the shorter of key count and value list; the caller's array must hold at
    // least that many floats.
    const std::int32_t keys = data->_keyCount > 0 ? data->_keyCount : masterKeyCount();
    for (std::int32_t k = 0; k < keys && k < data->_dataList->getCount(); ++k)
        data->_dataList->get(k) = values[k];
}

void zeMorphSequence::setKeyCoefficient(std::int32_t weight, std::int32_t key, float value)
{
    if (zeMorphSequenceData* data = getCoefficientData(weight); data != nullptr && data->_dataList != nullptr)
        data->_dataList->set(key, value);
}

void zeMorphSequence::setInterpolationData(std::int32_t weight, std::int32_t key, float c0, float c1)
{
    zeMorphSequenceData* data = getCoefficientData(weight);
    if (data == nullptr || data->_interpList == nullptr || key < 0)
        return;
    const std::int32_t keys = data->_keyCount > 0 ? data->_keyCount : masterKeyCount();
    // Makes room when the keys were sized under another method, since sizeValues() touches the
    // control list only for BEZIER.
    if (data->_interpList->getCount() < 2 * keys)
        data->_interpList->setCount(2 * keys);
    data->_interpList->set(2 * key, c0);
    data->_interpList->set(2 * key + 1, c1);
}

// ---- times ----------------------------------------------------------------------------------

void zeMorphSequence::setTime(std::int32_t key, std::int64_t ns)
{
    const std::uint32_t units = toMorphUnits(ns);
    if (_timeList != nullptr)
        _timeList->set(key, units);
    // The duration only grows here; moving the last key to an earlier time does not shorten the
    // cycle.
    if (units > _animationDuration)
        _animationDuration = units;
}

void zeMorphSequence::setTime(std::int32_t key, float seconds)
{
    setTime(key, secondsToNanoseconds(seconds));
}

void zeMorphSequence::setTime(std::int32_t weight, std::int32_t key, std::int64_t ns)
{
    if (zeMorphSequenceData* data = getCoefficientData(weight); data != nullptr && data->_timeList != nullptr)
        data->_timeList->set(key, toMorphUnits(ns));
}

void zeMorphSequence::setTime(std::int32_t weight, std::int32_t key, float seconds)
{
    setTime(weight, key, secondsToNanoseconds(seconds));
}

std::int64_t zeMorphSequence::getTime(std::int32_t key) const
{
    if (key < 0 || key >= countOf(_timeList.get()))
        return 0;
    return toNanoseconds(_timeList->get(key));
}

std::int64_t zeMorphSequence::getTime(std::int32_t weight, std::int32_t key) const
{
    const zeMorphSequenceData* data = getCoefficientData(weight);
    if (data == nullptr || key < 0 || key >= countOf(data->_timeList.get()))
        return 0;
    return toNanoseconds(data->_timeList->get(key));
}

void zeMorphSequence::setDuration(std::int64_t ns)
{
    _animationDuration = toMorphUnits(ns);
}

void zeMorphSequence::setDuration(float seconds)
{
    setDuration(secondsToNanoseconds(seconds));
}

std::int64_t zeMorphSequence::getDuration() const
{
    return toNanoseconds(_animationDuration);
}

void zeMorphSequence::setKeyFrameTimeOffset(float seconds)
{
    _keyFrameTimeOffset = secondsToNanoseconds(seconds);
}

// ---- evaluation -----------------------------------------------------------------------------

zeMorphSequence::KeyPoint zeMorphSequence::getKeyPoint(const Core::zeUnsignedIntList* times, std::int32_t keyCount,
                                                       std::uint32_t t) const
{
    KeyPoint point;
    // A stored key count may exceed the stored times; only stored times are read.
    const std::int32_t keys = keyCount < countOf(times) ? keyCount : countOf(times);
    if (keys < 1)
        return point;
    const std::uint32_t* time = times->getArray();
    std::int32_t k1 = 0;
    // Stops at the first key at or after t, so time[k1 - 1] < t <= time[k1] and the divisor below
    // cannot be zero, even when two keys share a time. With times 0, 100, 200 and t = 150, k1 is
    // 2, k0 is 1 and f is 0.5.
    while (k1 < keys && time[k1] < t)
        ++k1;
    // At or before the first key the default point (0, 0, 0) holds the first value.
    if (k1 == 0)
        return point;
    if (k1 < keys)
    {
        point.k0 = k1 - 1;
        point.k1 = k1;
        point.f = static_cast<float>(t - time[point.k0]) / static_cast<float>(time[k1] - time[point.k0]);
        return point;
    }
    point.k0 = point.k1 = keys - 1;
    // Reached only when t is past the last stored time. As update() never passes a t above the
    // duration, the unsigned difference cannot wrap.
    const std::uint32_t span = _animationDuration - time[keys - 1];
    if (_playMode == LOOP && span != 0)
    {
        // LOOP blends from the last key back to the first over the rest of the cycle: last key
        // 200, duration 300 and t = 250 give f = 0.5. Other modes hold the last value.
        point.k1 = 0;
        point.f = static_cast<float>(t - time[keys - 1]) / static_cast<float>(span);
    }
    return point;
}

float zeMorphSequence::evaluate(const zeMorphSequenceData& data, const KeyPoint& point) const
{
    const Core::zeFloatList& values = *data._dataList;
    const float p0 = valueAt(values, point.k0);
    const float p3 = valueAt(values, point.k1);
    switch (_interpolationMethod)
    {
    case LINEAR:
        return lerp(p0, p3, point.f);
    case BEZIER: {
        const Core::zeFloatList* controls = data._interpList.get();
        // The pair belongs to the key that starts the segment, so the last key's pair shapes the
        // way back to the first key in LOOP. A missing pair falls back to linear.
        if (countOf(controls) < 2 * point.k0 + 2)
            return lerp(p0, p3, point.f);
        const float p1 = controls->get(2 * point.k0);
        const float p2 = controls->get(2 * point.k0 + 1);
        // De Casteljau's scheme: three rounds of lerp yield the cubic from p0 to p3. For p0 = p1 =
        // 0, p2 = p3 = 1 and f = 0.25, a, b, c are 0, 0.25, 1, the next round gives 0.0625 and
        // 0.4375, and the result is 0.15625.
        const float a = lerp(p0, p1, point.f);
        const float b = lerp(p1, p2, point.f);
        const float c = lerp(p2, p3, point.f);
        return lerp(lerp(a, b, point.f), lerp(b, c, point.f), point.f);
    }
    default:
        // Without interpolation the value of k0 stands until t has passed the next key.
        return p0;
    }
}

void zeMorphSequence::writeEnds(Core::zeFloatList* out, bool last) const
{
    for (std::int32_t i = 0; i < _coefCount && i < out->getCount(); ++i)
    {
        const zeMorphSequenceData* data = getCoefficientData(i);
        // The end is taken from the value list, not from key times, so it works alike for own and
        // master keys.
        const std::int32_t count = data != nullptr ? countOf(data->_dataList.get()) : 0;
        if (count > 0)
            out->get(i) = data->_dataList->get(last ? count - 1 : 0);
    }
}

void zeMorphSequence::update(Core::zeFloatList* out, std::int64_t ns) const
{
    if (out == nullptr)
        return;
    // Holds the first values before the start in every play mode. Past this line ns is greater
    // than the offset, so the unsigned difference below is the true elapsed time.
    if (ns <= _keyFrameTimeOffset)
        return writeEnds(out, false);
    // Unsigned and 64-bit: the elapsed time neither overflows nor wraps after 2^32 morph units.
    const std::uint64_t t = (static_cast<std::uint64_t>(ns) - static_cast<std::uint64_t>(_keyFrameTimeOffset)) >>
                            kMorphUnitShift;
    const std::uint64_t duration = _animationDuration;
    if (_playMode == CLAMP && t >= duration)
        return writeEnds(out, true);
    // One bounce is a run forward and back, two durations long, so it comes to rest on the first
    // values.
    if (_playMode == BOUNCEONCE && t >= 2 * duration)
        return writeEnds(out, false);
    std::uint64_t local = 0;
    if (duration != 0 && (_playMode == BOUNCE || _playMode == BOUNCEONCE))
    {
        // Folds time into a triangle: with duration 100, t = 130 becomes 70 and t = 250 becomes
        // 50.
        local = t % (2 * duration);
        if (local > duration)
            local = 2 * duration - local;
    }
    else if (duration != 0)
        local = t % duration;
    // local is at most the duration, itself a 32-bit value, so the cast loses nothing.
    const auto at = static_cast<std::uint32_t>(local);
    // Searched once and shared by the weights without own keys; a master count of -1 yields the
    // default point.
    const KeyPoint master = getKeyPoint(_timeList.get(), _keyCount, at);
    for (std::int32_t i = 0; i < _coefCount && i < countOf(_coefList.get()); ++i)
    {
        const zeMorphSequenceData* data = _coefList->get(i);
        if (data == nullptr || countOf(data->_dataList.get()) == 0)
            continue;
        const KeyPoint point = data->_keyCount > 0 ? getKeyPoint(data->_timeList.get(), data->_keyCount, at) : master;
        if (i < out->getCount())
            out->get(i) = evaluate(*data, point);
    }
}

void zeMorphSequence::update(zeMorphInstance* instance, std::int64_t ns) const
{
    // Changes only the weights; the vertices follow when the instance rebuilds. An instance
    // without a weight list passes null, which the other overload ignores.
    if (instance != nullptr)
        update(instance->getCoeffList(), ns);
}

} // namespace Qel::Sg
