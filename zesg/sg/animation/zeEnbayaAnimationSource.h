#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeMemoryRef.h>
#include <zesg/platform/core/zeObject.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/animation/zeEnbayaStream.h>

#include <cstddef>
#include <cstdint>

namespace Qel::Sg {

class zeAnimation;
class zeAnimationHierarchy;

/// One Enbaya stream (the keys of every track of an animation, see zeEnbayaStream.h) that samples
/// any of its tracks at a time.
///
/// Time: the requested nanoseconds, shifted right by 18 bits (its low 32 bits, signed) and scaled
/// to seconds, are mapped into the stream's duration d by the play mode: REPEAT and LOOP take the
/// remainder (0 for negative times), CLAMP holds 0 before and d after, BOUNCE runs every odd cycle
/// backward. The two keys around the mapped time are interpolated: translation by lerp (LINEAR)
/// or the later key (NONE), rotation by lerp, slerp or the later key. Sampling twice at one time
/// maps it once.
///
/// Keys come from a decoding context: the one a playing animation state made current
/// (setCurrentContext), else the source's own, made with the stream. Sampling allocates nothing.
/// The stream is outside input: it is checked when it is set or read from a file; a damaged
/// stream is reported once and samples nothing (false, outputs unchanged).
class zeEnbayaAnimationSource : public Core::zeObject
{
    ZE_OBJECT(zeEnbayaAnimationSource, Core::zeObject)

public:
    ZE_ENUM(PLAY_MODE, REPEAT = 0, CLAMP = 1, BOUNCE = 2, LOOP = 3)
    /// Bit flags.
    ZE_ENUM(DRIVEN_CHANNEL, TRANSLATION = 1, QUATERNION_ROTATION = 2, EULER_ROTATION = 4, SCALE = 8)
    ZE_ENUM(INTERPOLATION_METHOD, NONE = 0, LINEAR = 1, BEZIER = 2, SLERP = 3)

    /// The rotation of `track` at `time`; false when the stream is damaged or the track outside it.
    bool getQuaternion(Math::zeQuaternionf& q, long long time, int track);
    /// The rotation and translation of `track` at `time`; false as getQuaternion.
    bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time, int track);
    /// The rotation matrix with the translation of `track` at `time`; false as getQuaternion.
    bool getMatrix(Math::zeMatrix44f& m, long long time, int track);
    /// The stream's duration in nanoseconds (truncated); 0 without a usable stream.
    long long getLastFrameTime();

    unsigned char getDrivenChannels() const { return _drivenChannels; }
    void setDrivenChannels(unsigned char channels) { _drivenChannels = channels; }
    /// Sets the method of a driven channel: TRANSLATION and SCALE take NONE or LINEAR,
    /// QUATERNION_ROTATION NONE, LINEAR or SLERP; anything else is ignored.
    void setInterpolationMethod(DRIVEN_CHANNEL channel, INTERPOLATION_METHOD method);
    /// The method of a driven channel (EULER_ROTATION shares the rotation's); -1 when the channel is
    /// not driven or not one of the four.
    int getInterpolationMethod(DRIVEN_CHANNEL channel) const;
    PLAY_MODE getPlayMode() const { return _playMode; }
    void setPlayMode(PLAY_MODE mode) { _playMode = mode; }

    /// Copies `size` bytes as the stream and checks them; false (a damaged stream, reported)
    /// when they are not a stream, or when memory runs out.
    bool setStream(const std::uint8_t* bytes, std::size_t size);
    /// Samples `animation` (with `hierarchy`'s bone parents, may be null) and sets the stream
    /// of its keys; false, leaving the source unchanged, when the animation cannot be encoded.
    bool encode(zeAnimation* animation, zeAnimationHierarchy* hierarchy, const zeEnbayaEncodeSettings& settings);
    /// Gives every track of `animation` a zeEnbayaTransformSource of its track in this stream
    /// (the track's old source is released); false when the track counts differ.
    bool replaceSources(zeAnimation* animation);
    /// The checked stream (closed when there is none or it is damaged).
    const zeEnbayaStream& getStream();
    std::size_t getStreamBytes() const { return static_cast<std::size_t>(_enbayaAnimationStream.count()); }

    /// The context that sampling uses instead of each source's own, for every source (null: each
    /// its own); a playing animation state sets it around sampling.
    static void setCurrentContext(zeEnbayaContext* context) { currentContext = context; }
    static zeEnbayaContext* getCurrentContext() { return currentContext; }

    /// Maps the stream time `seconds` into [0, duration] by `mode` (see the class comment).
    static float mapTime(float seconds, float duration, PLAY_MODE mode);

    void userResetFields(bool fromFile) override;
    void userDeallocateFields() override;
    /// A copy's bytes are checked again before they are decoded (they may sit where the old ones
    /// did).
    void userCopyDeep(const Core::zeObject* source) override;
    void userCopyShallow(const Core::zeObject* source) override;
    /// Checks the stream read (the bytes changed behind the source: call it, or setStream, after
    /// writing _enbayaAnimationStream directly).
    void postFileRead() override;

    static constexpr std::uint8_t kDefaultMethods[3] = {LINEAR, SLERP, LINEAR};

#define zeEnbayaAnimationSource_FIELDS(FIELD)                                                           \
    FIELD(Core::zeMemoryRef<std::uint8_t>, enbayaAnimationStream)                                       \
    FIELD(std::uint8_t[3], interpolationMethod, .def(kDefaultMethods))                                  \
    FIELD(std::uint8_t, drivenChannels, .def(3))                                                        \
    FIELD(PLAY_MODE, playMode, .def(REPEAT))                                                            \
    FIELD(float, lastUpdateTimef, .def(-1.0f).notPersistent())                                          \
    FIELD(std::int64_t, lastUpdateTime, .def(-1).notPersistent())
    ZE_FIELDS(zeEnbayaAnimationSource)

private:
    /// Opens the stored bytes unless they are open or known damaged; reports a damaged stream once.
    bool makeUsable();
    float mappedTime(long long time);
    /// The keys of `track` around the mapped `time` and their fraction; false when none.
    bool keysAt(long long time, int track, const zeEnbayaKey*& a, const zeEnbayaKey*& b, float& f);
    void releaseOwnContext();
    void forgetStream();

    static inline zeEnbayaContext* currentContext = nullptr;

    zeEnbayaStream _stream;
    zeEnbayaContext* _ownContext = nullptr;
    bool _damaged = false;
};

} // namespace Qel::Sg
