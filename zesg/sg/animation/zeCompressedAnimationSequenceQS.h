#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/sg/animation/zeAnimationSequence.h>

#include <cstdint>

namespace Qel::Sg {

class zeTransformSequence1_5;

/// A compact transform source for skeletal animation: translation and quaternion keys as 16-bit
/// codes against one base and step per list, key times as 16-bit codes.
///
/// Values: code q of a list with base b and step r stands for q × r + b (single precision),
/// key-major (key i: translation codes 3i .. 3i+2, quaternion codes 4i .. 4i+3). A list built by
/// configure or the compress operations has b = the smallest component and r = (largest −
/// smallest) / 65535, so every decoded component lies within
///     range / 131070 + 2^-21 × (|b| + range)
/// of the value it was built from (half a step, plus single-precision rounding).
/// Times: bit 15 is the sign and bits 0–14 the magnitude in units of 2^23 ns (about 8.39 ms);
/// encoding truncates the magnitude to whole units and keeps it below 32768 units (about
/// 274.87 s). Key times are relative: there is no key-time offset.
///
/// Sampling finds the two keys around the time (starting from the cached segment), decodes only
/// those and interpolates: rotation by slerp (method 3), lerp (other non-zero) or the earlier key
/// (0); translation by lerp (non-zero) or the earlier key. After the end of a cycle (first key +
/// duration) the play mode repeats, bounces, clamps or (LOOP) blends from the last key back to
/// the first. Sampling allocates nothing.
///
/// Payloads are checked before use: sampling refuses (false, output unchanged) a sequence without
/// keys, one whose driven lists hold fewer codes than its key times need, and a result that is not
/// finite (a NaN base or step). A list that is not driven and too short decodes as the identity.
class zeCompressedAnimationSequenceQS : public zeAnimationSequence
{
    ZE_OBJECT(zeCompressedAnimationSequenceQS, zeAnimationSequence)

public:
    using zeTransformSource::getMatrix;
    using zeTransformSource::getQuaternion;
    using zeTransformSource::getQuaternionAndTranslation;

    // ---- the sequence interface ----
    unsigned char getComponentChannels() const override { return _channels; }
    int getTranslationCount() const override { return getKeyFrameCount(); }
    /// The decoded translation of key `index` in storage shared by every quantised sequence,
    /// valid until the next such call; null outside the keys.
    Math::zeVec3f* getTranslation(int index) const override;
    /// Clears the translation channel and releases its codes.
    void removeTranslationChannel() override;
    int getScaleCount() const override { return 0; }
    Math::zeVec3f* getScale(int) const override { return nullptr; }
    void removeScaleChannel() override {}
    long long getKeyframeTimeOffset() override { return 0; }
    /// The decoded time of key `index`; 0 outside the keys.
    long long getTimeAsLong(int index) const override;
    unsigned long long getDuration() override { return _animationDuration; }

    // ---- building ----
    /// Quantises the keys of `sequence`: its driven translation and quaternion channels, their
    /// methods, key times (without its offset), duration and play mode. Scale, Euler rotation,
    /// uniform time, the pivot and the offset are not carried over. False for a null sequence or
    /// a key that is not finite; nothing changes then.
    virtual bool configure(zeTransformSequence1_5* sequence);
    /// Decodes the translation of key `index` into `t`; false outside the keys.
    virtual bool getTranslation(int index, Math::zeVec3f& t) const;
    virtual void setDuration(unsigned long long duration) { _animationDuration = duration; }
    /// The translation between keys k0 and k1 at fraction f, by the translation method.
    virtual void constructInterpolatedTranslation(Math::zeVec3f& t, int k0, int k1, float f) const;
    /// The rotation between keys k0 and k1 at fraction f, by the rotation method (not
    /// renormalised).
    virtual void constructInterpolatedQuaternion(Math::zeQuaternionf& q, int k0, int k1, float f) const;

    // ---- sampling ----
    /// The rotation (when driven) and translation (when driven) at `time`, as a matrix.
    bool getMatrix(Math::zeMatrix44f& m, long long time) override;
    bool getQuaternion(Math::zeQuaternionf& q, long long time) override;
    /// Rotation and translation at `time`, whichever channels are driven.
    bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time) override;
    /// The forms with a key cache search from the caller's cache, so that several players of
    /// one sequence at different times do not spoil each other's search.
    bool getMatrix(Math::zeMatrix44f& m, long long time, int& lastKey, zeTransformSourceParameters* params) override;
    bool getQuaternion(Math::zeQuaternionf& q, long long time, int& lastKey, zeTransformSourceParameters* params) override;
    bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time, int& lastKey,
                                     zeTransformSourceParameters* params) override;
    void reset() override { _lastTime = 1; }

    // ---- decoding ----
    /// Decodes the rotation of key `index`; false outside the keys or the codes.
    bool getQuaternion(int index, Math::zeQuaternionf& q) const;
    bool getFirstTranslation(Math::zeVec3f& t) const { return getTranslation(0, t); }
    bool getLastTranslation(Math::zeVec3f& t) const { return getTranslation(getKeyFrameCount() - 1, t); }
    bool getFirstQuaternion(Math::zeQuaternionf& q) const { return getQuaternion(0, q); }
    bool getLastQuaternion(Math::zeQuaternionf& q) const { return getQuaternion(getKeyFrameCount() - 1, q); }
    long long getTime(int index) const { return getTimeAsLong(index); }
    long long getFirstTime() const { return getTimeAsLong(0); }
    long long getLastTime() const { return getTimeAsLong(getKeyFrameCount() - 1); }
    /// The raw code of key `index`'s time; 0 outside the keys.
    std::uint16_t getCompressedTime(int index) const;
    static long long decodeTime(std::uint16_t code);
    static std::uint16_t encodeTime(long long time);

    // ---- counts, channels, methods ----
    /// The number of time codes: every count of the sequence.
    int getKeyFrameCount() const { return _compressedTimeList ? _compressedTimeList->getCount() : 0; }
    int getKeyframeCount() const { return getKeyFrameCount(); }
    int getQuaternionCount() const { return getKeyFrameCount(); }
    int getTimeCount() const { return getKeyFrameCount(); }
    unsigned char getChannels() const { return _channels; }
    /// Sets the driven channels only: no list is made or released.
    void setChannels(unsigned char channels) { _channels = channels; }
    void setComponentChannels(unsigned char channels) { _channels = channels; }
    int getTranslationInterpolationMethod() const { return _interpolationMethod[0]; }
    void setTranslationInterpolationMethod(int method) { _interpolationMethod[0] = static_cast<std::uint8_t>(method); }
    int getOrientationInterpolationMethod() const { return _interpolationMethod[1]; }
    void setOrientationInterpolationMethod(int method) { _interpolationMethod[1] = static_cast<std::uint8_t>(method); }
    int getPlayMode() const { return _playMode; }
    void setPlayMode(int mode) { _playMode = static_cast<PLAY_MODE>(mode); }

    // ---- lists ----
    Core::zeUnsignedShortList* getCompressedTranslationList() const { return _compressedTranslationList.get(); }
    Core::zeUnsignedShortList* getCompressedQuaternionList() const { return _compressedQuaternionList.get(); }
    Core::zeUnsignedShortList* getCompressedTimeList() const { return _compressedTimeList.get(); }
    /// The setters take a reference on the list; its codes stand against the current base and step.
    void setCompressedTranslationList(Core::zeUnsignedShortList* list) { _compressedTranslationList = list; }
    void setCompressedQuaternionList(Core::zeUnsignedShortList* list) { _compressedQuaternionList = list; }
    void setCompressedTimeList(Core::zeUnsignedShortList* list) { _compressedTimeList = list; }
    float getTranslationBase() const { return _translationBase; }
    float getTranslationStep() const { return _translationRangeOverMaxUShort; }
    float getQuaternionBase() const { return _quaternionBase; }
    float getQuaternionStep() const { return _quaternionRangeOverMaxUShort; }

    // ---- encoding ----
    /// Quantises `list` (one translation per key) with a new base and step; false, changing
    /// nothing, for a null list or a value that is not finite.
    bool compressTranslationList(const Math::zeVec3fList* list);
    bool compressQuaternionList(const Math::zeQuaternionfList* list);
    /// Encodes one time per key; false for a null list.
    bool compressTimeList(const Core::zeLongList* list);
    /// Re-encode key `index` against the current base and step, truncating toward zero; values
    /// outside the list's range give its nearest end (0 or 65535). Ignored outside the codes.
    void setTranslation(int index, const Math::zeVec3f* t);
    void setQuaternion(int index, const Math::zeQuaternionf* q);
    void setTime(int index, long long time) { setTimeAsLong(index, time); }
    void setTimeAsLong(int index, long long time);

    static constexpr float kOneOverMaxUShort = 1.5259022e-05f;
    static constexpr std::uint8_t kNoMethods[3] = {0, 0, 0};

#define zeCompressedAnimationSequenceQS_FIELDS(FIELD)                                                   \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, compressedTranslationList)                         \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, compressedQuaternionList)                          \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, compressedTimeList)                                \
    FIELD(float, translationBase)                                                                       \
    FIELD(float, translationRangeOverMaxUShort)                                                         \
    FIELD(float, quaternionBase)                                                                        \
    FIELD(float, quaternionRangeOverMaxUShort)                                                          \
    FIELD(std::uint64_t, animationDuration, .def(~std::uint64_t{0}))                                    \
    FIELD(PLAY_MODE, playMode, .def(REPEAT))                                                            \
    FIELD(std::int32_t, lastTime, .def(1).notPersistent())                                              \
    FIELD(std::uint8_t, channels)                                                                       \
    FIELD(std::uint8_t[3], interpolationMethod, .def(kNoMethods))
    ZE_FIELDS(zeCompressedAnimationSequenceQS)

protected:
    /// Where a time falls: on key k0 alone, or between k0 and k1 at num / den.
    struct Keyframe
    {
        int k0 = 0;
        int k1 = 0;
        float numerator = 0.0f;
        float denominator = 0.0f;
        bool between = false;
    };
    /// The keys around `time`, searching from `cache`; false without keys.
    bool computeKeyframe(long long time, int& cache, Keyframe& keyframe) const;
    /// The segment holding `t` (between the first and the last key time).
    void findKeyframe(long long t, int& cache, Keyframe& keyframe) const;
    /// True when the codes cover every key of the channels sampling needs.
    virtual bool payloadReady(bool withTranslation) const;
    /// The translation decoded from codes `codes` .. +2 of `list` with `base` and `step`.
    static Math::zeVec3f decode3(const Core::zeUnsignedShortList* list, int codes, float base, float step);

private:
    bool sample(Math::zeQuaternionf& q, Math::zeVec3f* t, long long time, int& cache) const;
    bool sampleMatrix(Math::zeMatrix44f& m, long long time, int& cache) const;
    Math::zeQuaternionf quaternionOf(int index) const;
    Math::zeVec3f translationOf(int index) const;
    void interpolate(const Keyframe& keyframe, Math::zeQuaternionf* q, Math::zeVec3f* t) const;
};

} // namespace Qel::Sg
