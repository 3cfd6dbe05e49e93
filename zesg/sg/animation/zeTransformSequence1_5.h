#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/sg/animation/zeCompressedTransformSequence1_5Data.h>
#include <zesg/sg/animation/zeTransformSequence.h>

namespace Qel::Sg {

/// The keyframe sequence: keys of translation, rotation (quaternions, or Euler angles in degrees
/// stored as (x, y, z, 0)) and scale, each channel present only while driven, with one key time
/// list in nanoseconds (ascending) and an interpolation method per channel.
///
/// Sampling at time t: t − `_keyframeTimeOffset` before the first key gives key 0; after the end
/// of the cycle (first key + `_animationDuration`) the play mode repeats, bounces, clamps to the
/// last key, or (LOOP) also blends from the last key back to key 0 over the stretch after the
/// last key. Fractions between keys are taken in steps of 2^18 ns in single precision; keys
/// closer than a step give the earlier key. A key-search cache makes sampling at steadily moving
/// times O(1); sampling allocates nothing.
///
/// Sampling refuses (returns false, output unchanged) a sequence without keys, one whose driven
/// key lists or Bézier data are shorter than its key times need, and a result that is not finite
/// (a NaN or infinite key). Key times out of order or equal give no error: the key search stays
/// inside the lists and the fraction inside [0, 1], so the value lies between two keys.
/// Arithmetic on times saturates at the ends of the 64-bit range instead of overflowing.
class zeTransformSequence1_5 : public zeTransformSequence
{
    ZE_OBJECT(zeTransformSequence1_5, zeTransformSequence)

public:
    using zeTransformSequence::getMatrix;
    using zeTransformSequence::getQuaternion;

    // ---- sampling ----
    bool getMatrix(Math::zeMatrix44f& m, long long time) override;
    bool getMatrix(Math::zeMatrix44f& m, long long time, int& lastKey, zeTransformSourceParameters* params) override;
    bool getQuaternion(Math::zeQuaternionf& q, long long time) override;
    bool getQuaternion(Math::zeQuaternionf& q, long long time, int& lastKey, zeTransformSourceParameters* params) override;
    bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time) override;
    bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time, int& lastKey,
                                     zeTransformSourceParameters* params) override;
    /// The offset plus the time of key 0 (plus 0 without keys).
    long long getFirstFrameTime() override;
    /// The first frame time plus the duration; the offset without keys.
    long long getLastFrameTime() override;

    // ---- keys ----
    void removeKeyFrame(int index) override;
    /// Inserts a copy of key `index` before it (times, driven channels and Bézier points).
    void insertKeyFrame(int index) override;
    void setKeyFrameCount(int count) override;
    int getKeyFrameCount() const override { return _timeListLong ? _timeListLong->getCount() : 0; }
    void setTranslation(int index, const Math::zeVec3f* translation) override;
    int getTranslationCount() const override;
    Math::zeVec3f* getTranslation(int index) const override;
    Math::zeVec3fList* getTranslationList() override { return _xlateList.get(); }
    void setQuaternion(int index, const Math::zeQuaternionf* rotation) override;
    Math::zeQuaternionf* getQuaternion(int index) const override;
    void setEulerRotation(int index, const Math::zeVec3f* degrees) override;
    Math::zeQuaternionf* getEulerRotation(int index) const override;
    void setScale(int index, const Math::zeVec3f* scale) override;
    Math::zeVec3f* getScale(int index) const override;
    virtual int getScaleCount() const;
    bool getMatrix(int index, Math::zeMatrix44f* m) const override;
    void setMatrix(int index, const Math::zeMatrix44f* m) override;
    void setTimeAsLong(int index, long long time) override;
    /// The time of key `index`; 0 outside the keys.
    long long getTimeAsLong(int index) const override;
    Math::zeQuaternionfList* getQuaternionList() override { return _quatList.get(); }
    Math::zeVec3fList* getScaleList() override { return _scaleList.get(); }
    Core::zeLongList* getTimeList() const { return _timeListLong.get(); }
    void setTimeList(Core::zeLongList* list) { _timeListLong = list; }

    // ---- channels and interpolation ----
    void setInterpolationMethod(DRIVEN_CHANNEL channel, INTERPOLATION_METHOD method) override;
    void setComponentChannels(unsigned char channels) override;
    /// The method of a driven channel; -1 for a channel not driven or not one of the four bits.
    int getInterpolationMethod(DRIVEN_CHANNEL channel) override;
    unsigned char getComponentChannels() const override { return _drivenChannels; }
    void setInterpolationData(int index, DRIVEN_CHANNEL channel, const Math::zeVec3f& first,
                              const Math::zeVec3f& second) override;
    Math::zeVec3fList* getInterpolationDataTranslation() const { return _interpolationDataTranslation.get(); }
    Math::zeVec3fList* getInterpolationDataRotation() const { return _interpolationDataRotation.get(); }
    Math::zeVec3fList* getInterpolationDataScale() const { return _interpolationDataScale.get(); }
    void addTranslationChannel();
    void addQuaternionRotationChannel();
    void addScaleChannel();
    virtual void removeTranslationChannel();
    virtual void removeScaleChannel();
    /// Negates every quaternion key whose dot product with the key before it is below -0.99999,
    /// so that interpolation takes the short way.
    virtual void validateKeyframes();

    // ---- times ----
    void setKeyFrameTimeOffset(long long offset) override { _keyframeTimeOffset = offset; }
    long long getKeyFrameTimeOffset() const override { return _keyframeTimeOffset; }
    /// Durations beyond the signed 64-bit range are kept as its largest value.
    void setDuration(unsigned long long duration) override;
    long long getDuration() override { return _animationDuration; }
    void setUniformTimeState(bool uniform) override { _uniformTimeEnabled = uniform; }

    // ---- baking ----
    /// Besides the pivot at the origin, no channel may have Bézier data.
    bool isTransformable() const override;
    /// Every key's matrix K becomes K × m; the pivot becomes the origin.
    void transform(const Math::zeMatrix44f& m) override;

    // ---- compression ----
    /// Quantises the driven translation, quaternion and scale keys to 16 bits into a new payload
    /// (the key times stay as they are); with `releaseUncompressed` the key lists are emptied.
    /// False when already compressed or when a key is not finite (nothing changes then).
    bool compress(bool releaseUncompressed);
    /// Restores the key lists from the payload; with `releaseCompressed` the payload goes. False
    /// when not compressed or when the payload does not hold 3 (rotation: 4) values per key for
    /// every driven channel, or a base or range that is not finite (nothing changes then).
    bool uncompress(bool releaseCompressed);
    bool compressed() const { return _compressedDataObject != nullptr; }
    zeCompressedTransformSequence1_5Data* getCompressedData() const { return _compressedDataObject.get(); }
    void releaseCompressedData() { _compressedDataObject = nullptr; }
    /// Empties the translation, rotation and scale key lists (the times stay).
    void releaseUncompressedData();

    // ---- comparisons (tolerances inclusive) ----
    static bool compareTranslations(const Math::zeVec3f& a, const Math::zeVec3f& b, float tolerance);
    static bool compareQuaternions(const Math::zeQuaternionf& a, const Math::zeQuaternionf& b, double tolerance);
    static bool compareTimes(long long a, long long b, long long tolerance);
    bool compareTranslationLists(const zeTransformSequence1_5* other, float tolerance) const;
    bool compareQuaternionLists(const zeTransformSequence1_5* other, double tolerance) const;
    bool compareTimeLists(const zeTransformSequence1_5* other, long long tolerance) const;
    bool compareKeyFrames(int first, int second, float translationTolerance, double quaternionTolerance,
                          float eulerTolerance, float scaleTolerance) const;

    // ---- files ----
    /// Read as the older zeTransformSequence: key times and offset in seconds become
    /// nanoseconds. Every read resets the methods to LINEAR, SLERP, LINEAR.
    void makeConcrete(Core::zeMetaObject* storedClass) override;
    /// Derives a missing (or negative) duration from the key times.
    void postFileRead() override;

    static void arkRegisterUser();

    static constexpr std::uint8_t kDefaultMethods[3] = {LINEAR, SLERP, LINEAR};

#define zeTransformSequence1_5_FIELDS(FIELD)                                                            \
    FIELD(zeSmartPointer<Core::zeLongList>, timeListLong, .construct())                                 \
    FIELD(zeSmartPointer<Math::zeVec3fList>, interpolationDataTranslation)                              \
    FIELD(zeSmartPointer<Math::zeVec3fList>, interpolationDataRotation)                                 \
    FIELD(zeSmartPointer<Math::zeVec3fList>, interpolationDataScale)                                    \
    FIELD(std::uint8_t, drivenChannels, .def(TRANSLATION | QUATERNION_ROTATION | SCALE))                \
    FIELD(std::uint8_t[3], interpolationMethod, .def(kDefaultMethods))                                  \
    FIELD(std::int64_t, keyframeTimeOffset)                                                             \
    FIELD(std::int64_t, animationDuration, .def(-1))                                                    \
    FIELD(zeSmartPointer<zeCompressedTransformSequence1_5Data>, compressedDataObject)
    ZE_FIELDS(zeTransformSequence1_5)

    /// The inherited `_timeList`, redeclared without a list of its own.
    static inline Core::zeObjectRefMetaField* k_timeList = nullptr;

private:
    struct Sample;
    bool locate(long long time, int& cache, Sample& sample) const;
    bool findSegment(long long t, int& cache, Sample& sample) const;
    bool findUniformSegment(long long t, Sample& sample) const;
    bool channelsReady(unsigned channels) const;
    Math::zeVec3f vectorAt(const Math::zeVec3f& a, const Math::zeVec3f& b, const Math::zeVec3fList* bezier,
                           std::uint8_t method, const Sample& sample) const;
    Math::zeVec3f translationAt(const Sample& sample) const;
    Math::zeVec3f scaleAt(const Sample& sample) const;
    Math::zeVec3f eulerAt(const Sample& sample) const;
    Math::zeQuaternionf quaternionAt(const Sample& sample) const;
    Math::zeMatrix44f matrixAt(const Sample& sample) const;
    bool sampleMatrix(Math::zeMatrix44f& m, long long time, int& cache) const;
    bool sampleRotation(Math::zeQuaternionf& q, Math::zeVec3f* t, long long time, int& cache) const;
    zeSmartPointer<Math::zeVec3fList>& bezierSlot(DRIVEN_CHANNEL channel);
    void resizeDrivenLists(int count);
};

} // namespace Qel::Sg
