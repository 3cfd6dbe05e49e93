#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/sg/deform/zeMorphSequenceData.h>

#include <cstdint>

namespace Qel::Sg {

class zeMorphInstance;

/// A keyframed animation of any number of morph weights, with one play mode and one
/// interpolation method for all of them.
///
/// Key times are 32-bit counts of morph units (2^18 ns); the accessors take and give
/// nanoseconds (or seconds as floats). The master keys (`_timeList`) serve every weight that has
/// no keys of its own. `_animationDuration` is the cycle length and `_keyFrameTimeOffset` the
/// time at which the sequence starts. Setters ignore weights and keys outside the lists; the
/// per-weight getters require a valid weight.
class zeMorphSequence : public Core::zeObject
{
    ZE_OBJECT(zeMorphSequence, Core::zeObject)

public:
    /// What the weights do outside one forward run from 0 to the duration.
    ZE_ENUM(PLAY_MODE, REPEAT = 0, CLAMP = 1, BOUNCE = 2, LOOP = 3, BOUNCEONCE = 4)
    ZE_ENUM(INTERPOLATION_METHOD, NONE = 0, LINEAR = 1, BEZIER = 2)

    /// Sets the number of weights; new weights get value lists sized to the master keys.
    void setCoefficientCount(std::int32_t count);
    std::int32_t getCoefficientCount() const { return _coefCount; }

    /// Sets the number of master keys; every weight without own keys gets as many values.
    void setKeyFrameCount(std::int32_t count);
    /// Gives `weight` `count` keys of its own.
    void setKeyFrameCount(std::int32_t weight, std::int32_t count);
    std::int32_t getKeyFrameCount() const { return _keyCount; }
    std::int32_t getKeyFrameCount(std::int32_t weight) const;
    /// Makes `weight` use the master keys again, only when it has as many keys as they are.
    void useMasterKeyFrames(std::int32_t weight);
    /// Duplicates master key `key` (its time and the values of the weights that use it).
    void insertKeyFrame(std::int32_t key);
    void insertKeyFrame(std::int32_t key, std::int32_t weight);
    void removeKeyFrame(std::int32_t key);
    void removeKeyFrame(std::int32_t key, std::int32_t weight);

    /// Copies one value per key of `weight` from `values` (as many as the weight has keys).
    void setKeyCoefficient(std::int32_t weight, const float* values);
    void setKeyCoefficient(std::int32_t weight, std::int32_t key, float value);
    /// The two Bézier control values of the segment of `weight` that starts at `key`.
    void setInterpolationData(std::int32_t weight, std::int32_t key, float c0, float c1);

    /// Stores the time of master key `key` and raises the duration to it when it is later.
    void setTime(std::int32_t key, std::int64_t ns);
    void setTimeAsLong(std::int32_t key, std::int64_t ns) { setTime(key, ns); }
    void setTime(std::int32_t key, float seconds);
    /// Stores the time of own key `key` of `weight`; the duration is left alone.
    void setTime(std::int32_t weight, std::int32_t key, std::int64_t ns);
    void setTimeAsLong(std::int32_t weight, std::int32_t key, std::int64_t ns) { setTime(weight, key, ns); }
    void setTime(std::int32_t weight, std::int32_t key, float seconds);
    /// The time of master key `key` in nanoseconds (0 outside the keys).
    std::int64_t getTime(std::int32_t key) const;
    std::int64_t getTimeAsLong(std::int32_t key) const { return getTime(key); }
    std::int64_t getTime(std::int32_t weight, std::int32_t key) const;
    std::int64_t getTimeAsLong(std::int32_t weight, std::int32_t key) const { return getTime(weight, key); }

    void setDuration(std::int64_t ns);
    void setDuration(float seconds);
    std::int64_t getDuration() const;
    void setKeyFrameTimeOffset(std::int64_t ns) { _keyFrameTimeOffset = ns; }
    void setKeyFrameTimeOffset(float seconds);
    std::int64_t getKeyFrameTimeOffset() const { return _keyFrameTimeOffset; }

    void setPlayMode(PLAY_MODE mode) { _playMode = mode; }
    PLAY_MODE getPlayMode() const { return _playMode; }
    /// Changing the method resizes no list.
    void setInterpolationMethod(INTERPOLATION_METHOD method) { _interpolationMethod = method; }
    INTERPOLATION_METHOD getInterpolationMethod() const { return _interpolationMethod; }
    void setUniformTimeState(bool uniform) { _unifTime = uniform; }
    bool getUniformTimeState() const { return _unifTime; }

    /// Writes every weight's value at `ns` into `out` (weights beyond its count and weights
    /// without values are left untouched). A zero duration evaluates every cycle at time 0.
    void update(Core::zeFloatList* out, std::int64_t ns) const;
    /// The same into the instance's weight list.
    void update(zeMorphInstance* instance, std::int64_t ns) const;

    zeMorphSequenceData* getCoefficientData(std::int32_t weight) const;

#define zeMorphSequence_FIELDS(FIELD)                                                                   \
    FIELD(PLAY_MODE, playMode, .def(REPEAT))                                                            \
    FIELD(INTERPOLATION_METHOD, interpolationMethod, .def(LINEAR))                                      \
    FIELD(std::int32_t, coefCount)                                                                      \
    FIELD(zeSmartPointer<zeMorphSequenceDataList>, coefList, .construct())                              \
    FIELD(std::int32_t, keyCount, .def(-1))                                                             \
    FIELD(zeSmartPointer<Core::zeUnsignedIntList>, timeList, .construct())                              \
    FIELD(std::int32_t, lastKey)                                                                        \
    FIELD(bool, unifTime)                                                                               \
    FIELD(float, startTime)                                                                             \
    FIELD(std::int64_t, keyFrameTimeOffset)                                                             \
    FIELD(std::uint32_t, animationDuration)
    ZE_FIELDS(zeMorphSequence)

private:
    struct KeyPoint
    {
        std::int32_t k0 = 0;
        std::int32_t k1 = 0;
        float f = 0;
    };

    std::int32_t masterKeyCount() const { return _keyCount > 0 ? _keyCount : 0; }
    bool isBezier() const { return _interpolationMethod == BEZIER; }
    void sizeValues(zeMorphSequenceData& data, std::int32_t count) const;
    KeyPoint getKeyPoint(const Core::zeUnsignedIntList* times, std::int32_t keyCount, std::uint32_t t) const;
    float evaluate(const zeMorphSequenceData& data, const KeyPoint& point) const;
    void writeEnds(Core::zeFloatList* out, bool last) const;
};

} // namespace Qel::Sg
