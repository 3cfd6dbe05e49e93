#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/core/zeTDataList.h>
#include <zesg/platform/math/zeQuaternionf.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/platform/math/zeVec3fMetaField.h>
#include <zesg/sg/animation/zeTransformSource.h>

namespace Qel::Sg {

/// Keyframes of translation, rotation and scale that give a transform at any time.
///
/// The class is abstract; creating one (also when a file stores one) makes its concrete
/// substitute zeTransformSequence1_5, which holds the keys and documents the sampling. The
/// fields here are the keys' lists and the older stored form of the key times (seconds).
class zeTransformSequence : public zeTransformSource
{
    ZE_ABSTRACT_OBJECT(zeTransformSequence, zeTransformSource)

public:
    /// What the sequence does at times after the end of a cycle.
    ZE_ENUM(PLAY_MODE, REPEAT = 0, CLAMP = 1, BOUNCE = 2, LOOP = 3)
    ZE_ENUM(INTERPOLATION_METHOD, NONE = 0, LINEAR = 1, BEZIER = 2, SLERP = 3)
    /// Bit flags; the two rotation channels exclude each other.
    ZE_ENUM(DRIVEN_CHANNEL, TRANSLATION = 1, QUATERNION_ROTATION = 2, EULER_ROTATION = 4, SCALE = 8)

    using zeTransformSource::getMatrix;
    using zeTransformSource::getQuaternion;

    virtual void removeKeyFrame(int index) = 0;
    virtual void insertKeyFrame(int index) = 0;
    virtual void setKeyFrameCount(int count) = 0;
    virtual int getKeyFrameCount() const = 0;
    virtual void setTranslation(int index, const Math::zeVec3f* translation) = 0;
    virtual int getTranslationCount() const = 0;
    virtual Math::zeVec3f* getTranslation(int index) const = 0;
    virtual Math::zeVec3fList* getTranslationList() = 0;
    virtual void setQuaternion(int index, const Math::zeQuaternionf* rotation) = 0;
    virtual Math::zeQuaternionf* getQuaternion(int index) const = 0;
    /// Angles in degrees, applied about x, then y, then z.
    virtual void setEulerRotation(int index, const Math::zeVec3f* degrees) = 0;
    virtual Math::zeQuaternionf* getEulerRotation(int index) const = 0;
    virtual void setScale(int index, const Math::zeVec3f* scale) = 0;
    virtual Math::zeVec3f* getScale(int index) const = 0;
    /// The matrix of key `index`; false for an index outside the keys.
    virtual bool getMatrix(int index, Math::zeMatrix44f* m) const = 0;
    virtual void setTimeAsLong(int index, long long time) = 0;
    virtual long long getTimeAsLong(int index) const = 0;
    virtual void setInterpolationMethod(DRIVEN_CHANNEL channel, INTERPOLATION_METHOD method) = 0;
    virtual void setComponentChannels(unsigned char channels) = 0;
    virtual int getInterpolationMethod(DRIVEN_CHANNEL channel) = 0;
    virtual unsigned char getComponentChannels() const = 0;
    /// The two inner control points of the Bézier segment from key `index` to the next.
    virtual void setInterpolationData(int index, DRIVEN_CHANNEL channel, const Math::zeVec3f& first,
                                      const Math::zeVec3f& second) = 0;
    virtual void setKeyFrameTimeOffset(long long offset) = 0;
    virtual long long getKeyFrameTimeOffset() const = 0;
    virtual void setDuration(unsigned long long duration) = 0;
    virtual long long getDuration() = 0;
    /// Sets key `index` from a matrix (translation, rotation and scale as far as driven).
    virtual void setMatrix(int index, const Math::zeMatrix44f* m) = 0;
    virtual Math::zeQuaternionfList* getQuaternionList() = 0;
    virtual Math::zeVec3fList* getScaleList() = 0;
    virtual void setUniformTimeState(bool uniform) = 0;
    virtual bool getInterpolatedQuaternion(Math::zeQuaternionf& q, long long time) { return getQuaternion(q, time); }
    virtual bool getInterpolatedQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time)
    {
        return getQuaternionAndTranslation(q, t, time);
    }

    /// True when the pivot is exactly the origin.
    bool isTransformable() const override;
    void reset() override { _lastTime = 1; }

    void setTime(int index, long long time) { setTimeAsLong(index, time); }
    long long getTime(int index) const { return getTimeAsLong(index); }
    void setKeyframeTimeOffset(long long offset) { setKeyFrameTimeOffset(offset); }
    long long getKeyframeTimeOffset() const { return getKeyFrameTimeOffset(); }
    void setPlayMode(PLAY_MODE mode) { _playMode = mode; }
    PLAY_MODE getPlayMode() const { return _playMode; }
    bool getUniformTimeState() const { return _uniformTimeEnabled; }
    void setCenterOfRotation(const Math::zeVec3f* pivot) { _centerOfRotation = *pivot; }
    const Math::zeVec3f* getCenterOfRotation() const { return &_centerOfRotation; }
    /// Take a reference on the list.
    void setTranslationList(Math::zeVec3fList* list) { _xlateList = list; }
    void setQuaternionList(Math::zeQuaternionfList* list) { _quatList = list; }
    void setScaleList(Math::zeVec3fList* list) { _scaleList = list; }

    static void arkRegisterUser();

#define zeTransformSequence_FIELDS(FIELD)                                                               \
    FIELD(zeSmartPointer<Math::zeVec3fList>, xlateList, .construct())                                   \
    FIELD(zeSmartPointer<Math::zeQuaternionfList>, quatList, .construct())                              \
    FIELD(zeSmartPointer<Math::zeVec3fList>, scaleList, .construct())                                   \
    FIELD(zeSmartPointer<Core::zeDoubleList>, timeList, .construct())                                   \
    FIELD(double, startTime, .def(-1.0))                                                                \
    FIELD(bool, uniformTimeEnabled)                                                                     \
    FIELD(PLAY_MODE, playMode, .def(REPEAT))                                                            \
    FIELD(std::int32_t, lastTime, .def(1).notPersistent())                                              \
    FIELD(Math::zeVec3f, centerOfRotation)
    ZE_FIELDS(zeTransformSequence)
};

} // namespace Qel::Sg
