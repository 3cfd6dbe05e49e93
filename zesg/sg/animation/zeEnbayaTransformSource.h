#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/animation/zeEnbayaAnimationSource.h>
#include <zesg/sg/animation/zeTransformSource.h>

namespace Qel::Sg {

/// The transform source of one track of an Enbaya stream: every request goes to the animation
/// source with the track number. Without an animation source nothing is sampled (false).
class zeEnbayaTransformSource : public zeTransformSource
{
    ZE_OBJECT(zeEnbayaTransformSource, zeTransformSource)

public:
    bool getMatrix(Math::zeMatrix44f& m, long long time) override;
    /// The forms with a key cache ignore it and the parameters: the stream's context keeps the
    /// position.
    bool getMatrix(Math::zeMatrix44f& m, long long time, int&, zeTransformSourceParameters*) override
    {
        return getMatrix(m, time);
    }
    bool getQuaternion(Math::zeQuaternionf& q, long long time) override;
    bool getQuaternion(Math::zeQuaternionf& q, long long time, int&, zeTransformSourceParameters*) override
    {
        return getQuaternion(q, time);
    }
    bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time) override;
    bool getQuaternionAndTranslation(Math::zeQuaternionf& q, Math::zeVec3f& t, long long time, int&,
                                     zeTransformSourceParameters*) override
    {
        return getQuaternionAndTranslation(q, t, time);
    }
    /// The animation source's duration; 0 without one.
    long long getLastFrameTime() override;

    int getTrackId() const { return _trackId; }
    void setTrackId(int track) { _trackId = track; }
    zeEnbayaAnimationSource* getEnbayaAnimationSource() const { return _enbayaAnimationSource.get(); }
    /// Takes a reference on `source`.
    void setEnbayaAnimationSource(zeEnbayaAnimationSource* source) { _enbayaAnimationSource = source; }

#define zeEnbayaTransformSource_FIELDS(FIELD)                                                           \
    FIELD(std::int32_t, trackId, .def(-1))                                                              \
    FIELD(zeSmartPointer<zeEnbayaAnimationSource>, enbayaAnimationSource)
    ZE_FIELDS(zeEnbayaTransformSource)
};

} // namespace Qel::Sg
