#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeVec3f.h>
#include <zesg/sg/animation/zeTransformSource.h>

namespace Qel::Sg {

/// A transform source made of keys, as skeletal animation plays it: the combiner asks it for the
/// keys' counts, times and channels besides sampling it. The enumerations carry the values of the
/// keyframe sequence's, so modes and channels pass between the two unchanged.
class zeAnimationSequence : public zeTransformSource
{
    ZE_ABSTRACT_OBJECT(zeAnimationSequence, zeTransformSource)

public:
    /// What the sequence does at times after the end of a cycle.
    ZE_ENUM(PLAY_MODE, REPEAT = 0, CLAMP = 1, BOUNCE = 2, LOOP = 3)
    /// Bit flags of the channels a sequence drives.
    ZE_ENUM(DRIVEN_CHANNEL, TRANSLATION = 1, QUATERNION_ROTATION = 2, EULER_ROTATION = 4, SCALE = 8)

    /// The driven channels (DRIVEN_CHANNEL bits).
    virtual unsigned char getComponentChannels() const = 0;
    virtual int getTranslationCount() const = 0;
    /// The translation of key `index`, or null; see the implementation for the pointer's life.
    virtual Math::zeVec3f* getTranslation(int index) const = 0;
    virtual void removeTranslationChannel() = 0;
    virtual int getScaleCount() const = 0;
    virtual Math::zeVec3f* getScale(int index) const = 0;
    virtual void removeScaleChannel() = 0;
    /// Added to every key time when the sequence is sampled.
    virtual long long getKeyframeTimeOffset() = 0;
    /// The time of key `index` in nanoseconds.
    virtual long long getTimeAsLong(int index) const = 0;
    /// The length of one cycle in nanoseconds.
    virtual unsigned long long getDuration() = 0;
};

} // namespace Qel::Sg
