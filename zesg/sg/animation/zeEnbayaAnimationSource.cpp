/*
 * Plays back keyed rotation and translation from a packed byte stream. The getters all end in
 * keysAt(), which validates the bytes on first use through makeUsable(), maps the requested time,
 * chooses a decoding context and asks it for the two surrounding keys;
 * getQuaternionAndTranslation() then blends them. `_stream` is a view into the bytes held by
 * `_enbayaAnimationStream`, so whoever replaces those bytes has to call forgetStream() before the
 * next sample. While `_stream` is open, `_ownContext` exists and has room for its tracks.
 */
#include <zesg/sg/animation/zeEnbayaAnimationSource.h>

#include <zesg/platform/core/zeMemoryPool.h>
#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/sg/animation/zeAnimation.h>
#include <zesg/sg/animation/zeAnimationTrack.h>
#include <zesg/sg/animation/zeEnbayaTransformSource.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeEnbayaAnimationSource)
ZE_DEFINE_FIELDS(zeEnbayaAnimationSource)

namespace {

// One unit of the shifted time is 2^18 ns = 262144 ns, which is 0.000262144 s.
constexpr float kScaledTimeSeconds = 0.000262144f;

/// s − q·d with q = s / d truncated toward zero, 0 when negative; the last pair is kept, since
/// every track of a stream maps the same time.
float remainderOf(float s, float d, float& cycles)
{
    static float lastS = 0.0f;
    static float lastD = 0.0f;
    static float lastCycles = 0.0f;
    static float lastRemainder = 0.0f;
    // The initial pair cannot match by accident: mapTime() calls this only with d > 0, and lastD
    // starts at 0.
    if (s != lastS || d != lastD)
    {
        lastS = s;
        lastD = d;
        lastCycles = std::trunc(s / d);
        // A negative s leaves a remainder at or below zero, which is raised to 0: s = -5, d = 4
        // gives q = -1 and -5 + 4 = -1, so 0.
        lastRemainder = std::max(s - lastCycles * d, 0.0f);
    }
    cycles = lastCycles;
    return lastRemainder;
}

} // namespace

float zeEnbayaAnimationSource::mapTime(float s, float d, PLAY_MODE mode)
{
    if (mode == CLAMP)
        return s >= d ? d : (s < 0.0f ? 0.0f : s);
    // The negated comparison also catches a NaN duration. A one-frame stream has duration 0 and
    // stops here, before the division.
    if (!(d > 0.0f) || (mode != REPEAT && mode != LOOP && mode != BOUNCE))
        return 0.0f;
    float cycles = 0.0f;
    const float r = remainderOf(s, d, cycles);
    // With d = 2, s = 2.5 lies in cycle 1 with remainder 0.5 and maps to 1.5, while s = 4.5 lies
    // in cycle 2 and maps to 0.5.
    if (mode == BOUNCE && std::fmod(cycles, 2.0f) != 0.0f)
        return d - r;
    return r;
}

float zeEnbayaAnimationSource::mappedTime(long long time)
{
    if (time == _lastUpdateTime)
        return _lastUpdateTimef;
    // 1000000000 ns becomes 3814 units, or about 0.9998 s, so times are resolved to roughly a
    // quarter of a millisecond. The signed 32-bit count wraps after 2^49 ns, about 6.5 days.
    const auto scaled = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(time >> 18)));
    const float s = static_cast<float>(scaled) * kScaledTimeSeconds;
    _lastUpdateTimef = mapTime(s, _stream.getDuration(), _playMode);
    _lastUpdateTime = time;
    return _lastUpdateTimef;
}

bool zeEnbayaAnimationSource::makeUsable()
{
    const std::uint8_t* bytes = _enbayaAnimationStream.data();
    const auto size = static_cast<std::size_t>(_enbayaAnimationStream.count());
    // Only the address and size are passed, so bytes rewritten in place look unchanged here; that
    // is why the setters and copies call forgetStream().
    if (_stream.isOpenOn(bytes, size))
        return true;
    if (_damaged)
        return false;
    // The mapped time depends on the duration, so the remembered one must not outlive the old
    // stream.
    _lastUpdateTime = -1;
    if (_stream.open(bytes, size))
    {
        const auto tracks = static_cast<unsigned>(_stream.getTrackCount());
        // A context left from an earlier stream is reused when its track area is large enough;
        // otherwise it is freed before the larger block is requested.
        if (_ownContext == nullptr || _ownContext->trackAreaBytes < zeEnbayaContext::kTrackBytes * tracks)
        {
            releaseOwnContext();
            if (void* memory = getMemoryPool()->malloc(zeEnbayaContext::blockBytes(tracks)))
                _ownContext = zeEnbayaContext::prepare(memory, tracks);
        }
        if (_ownContext != nullptr && _ownContext->initialise(_stream, true))
            return true;
        _stream.close();
    }
    // Running out of memory for the context also ends here. The mark stops later samples from
    // repeating the attempt and the warning until forgetStream() clears it.
    _damaged = true;
    if (size > 0)
        Core::zeReportWarning("zeEnbayaAnimationSource: the animation stream (%zu bytes) is damaged; it samples nothing", size);
    return false;
}

const zeEnbayaStream& zeEnbayaAnimationSource::getStream()
{
    makeUsable();
    return _stream;
}

void zeEnbayaAnimationSource::releaseOwnContext()
{
    if (_ownContext != nullptr)
        getMemoryPool()->free(_ownContext);
    _ownContext = nullptr;
}

bool zeEnbayaAnimationSource::setStream(const std::uint8_t* bytes, std::size_t size)
{
    // The view is closed before the resize, because it points into the memory that the resize may
    // move or free.
    forgetStream();
    if (size > static_cast<std::size_t>(INT32_MAX) ||
        !_enbayaAnimationStream.resize(static_cast<std::int32_t>(size), getMemoryPool()))
        return false;
    if (size > 0)
        std::memcpy(_enbayaAnimationStream.data(), bytes, size);
    return makeUsable();
}

bool zeEnbayaAnimationSource::encode(zeAnimation* animation, zeAnimationHierarchy* hierarchy,
                                     const zeEnbayaEncodeSettings& settings)
{
    // Sampling and encoding work on locals, so the stored stream is touched only once both have
    // succeeded.
    zeEnbayaKeys keys;
    std::vector<std::uint8_t> bytes;
    if (!zeEnbayaSampleAnimation(animation, hierarchy, settings, keys) || !zeEnbayaEncode(keys, settings, bytes))
        return false;
    return setStream(bytes.data(), bytes.size());
}

bool zeEnbayaAnimationSource::replaceSources(zeAnimation* animation)
{
    if (animation == nullptr || !makeUsable() || animation->getTrackCount() != _stream.getTrackCount())
        return false;
    for (int t = 0; t < animation->getTrackCount(); ++t)
    {
        zeSmartPointer<zeEnbayaTransformSource> source;
        source.adopt(zeEnbayaTransformSource::_instantiateFromPool(animation->getMemoryPool()));
        source->setTrackId(t);
        source->setEnbayaAnimationSource(this);
        animation->getAnimationTrack(t)->setSource(source.get());
    }
    return true;
}

bool zeEnbayaAnimationSource::keysAt(long long time, int track, const zeEnbayaKey*& a, const zeEnbayaKey*& b, float& f)
{
    // This has to come before mappedTime(), which reads the duration of the opened stream.
    if (!makeUsable())
        return false;
    const float x = mappedTime(time);
    zeEnbayaContext* context = currentContext != nullptr ? currentContext : _ownContext;
    // A shared context may still be bound to another source's stream. Rebinding discards its
    // decoding positions but keeps its fast-cache setting, and fails when the context has room for
    // too few tracks.
    if (!context->isBoundTo(_stream) && !context->initialise(_stream, context->fastCache != 0))
        return false;
    if (!context->lookup(_stream, track, x, a, b))
        return false;
    // With frames 0.1 s apart and x = 0.25, `a` is the key at 0.2 and f is 0.5. The clamp absorbs
    // rounding at the frame borders.
    f = std::clamp((x - a->time) / context->frameInterval, 0.0f, 1.0f);
    return true;
}

bool zeEnbayaAnimationSource::getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time,
                                                          int track)
{
    const zeEnbayaKey* a = nullptr;
    const zeEnbayaKey* b = nullptr;
    float f = 0.0f;
    if (!keysAt(time, track, a, b, f))
        return false;
    // The keys point into the context and are overwritten by later lookups of the same track, so
    // they are blended right away. A method outside these branches leaves its output untouched.
    if (_interpolationMethod[0] == NONE)
        t = b->translation;
    else if (_interpolationMethod[0] == LINEAR)
        t.lerp(f, a->translation, b->translation);
    if (_interpolationMethod[1] == NONE)
        q = b->rotation;
    else if (_interpolationMethod[1] == LINEAR)
        q.lerp(f, a->rotation, b->rotation);
    else if (_interpolationMethod[1] == SLERP)
        q.slerp(f, a->rotation, b->rotation);
    return true;
}

bool zeEnbayaAnimationSource::getQuaternion(Math::zeQuaternionf& q, long long time, int track)
{
    Math::zeVec3f unused;
    return getQuaternionAndTranslation(q, unused, time, track);
}

bool zeEnbayaAnimationSource::getMatrix(Math::zeMatrix44f& m, long long time, int track)
{
    Math::zeQuaternionf q;
    // Starts at zero because a translation method other than NONE or LINEAR would leave it unset.
    Math::zeVec3f t(0.0f, 0.0f, 0.0f);
    if (!getQuaternionAndTranslation(q, t, time, track))
        return false;
    q.getMatrix(m);
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return true;
}

long long zeEnbayaAnimationSource::getLastFrameTime()
{
    // The float is widened before scaling, so its rounding shows in the result: 0.1f gives
    // 100000001 ns.
    return makeUsable() ? static_cast<long long>(static_cast<double>(_stream.getDuration()) * 1e9) : 0;
}

void zeEnbayaAnimationSource::setInterpolationMethod(DRIVEN_CHANNEL channel, INTERPOLATION_METHOD method)
{
    // With the default channels, 3, a call for SCALE is dropped until setDrivenChannels() adds its
    // bit.
    if ((_drivenChannels & channel) == 0)
        return;
    const bool simple = method == NONE || method == LINEAR;
    if (channel == TRANSLATION && simple)
        _interpolationMethod[0] = static_cast<std::uint8_t>(method);
    else if (channel == QUATERNION_ROTATION && (simple || method == SLERP))
        _interpolationMethod[1] = static_cast<std::uint8_t>(method);
    else if (channel == SCALE && simple)
        _interpolationMethod[2] = static_cast<std::uint8_t>(method);
}

int zeEnbayaAnimationSource::getInterpolationMethod(DRIVEN_CHANNEL channel) const
{
    // A combination such as TRANSLATION | QUATERNION_ROTATION can pass this test but matches no
    // case below, so it yields -1 as well.
    if ((_drivenChannels & channel) == 0)
        return -1;
    switch (channel)
    {
    case TRANSLATION: return _interpolationMethod[0];
    case QUATERNION_ROTATION:
    case EULER_ROTATION: return _interpolationMethod[1];
    case SCALE: return _interpolationMethod[2];
    }
    return -1;
}

void zeEnbayaAnimationSource::userResetFields(bool fromFile)
{
    zeObject::userResetFields(fromFile);
    std::copy(std::begin(kDefaultMethods), std::end(kDefaultMethods), _interpolationMethod);
}

void zeEnbayaAnimationSource::userDeallocateFields()
{
    // The view goes first, while its bytes still exist. The context is a raw pool block outside
    // the declared fields, so it has to be freed here by hand.
    _stream.close();
    releaseOwnContext();
    zeObject::userDeallocateFields();
}

void zeEnbayaAnimationSource::forgetStream()
{
    // The own context is kept, since makeUsable() can rebind it to the next stream.
    _stream.close();
    _damaged = false;
    _lastUpdateTime = -1;
}

void zeEnbayaAnimationSource::userCopyDeep(const Core::zeObject* source)
{
    zeObject::userCopyDeep(source);
    forgetStream();
}

void zeEnbayaAnimationSource::userCopyShallow(const Core::zeObject* source)
{
    zeObject::userCopyShallow(source);
    forgetStream();
}

void zeEnbayaAnimationSource::postFileRead()
{
    zeObject::postFileRead();
    forgetStream();
    // Opening now reports damage at load time and makes the context before the first sample needs
    // it.
    makeUsable();
}

} // namespace Qel::Sg
