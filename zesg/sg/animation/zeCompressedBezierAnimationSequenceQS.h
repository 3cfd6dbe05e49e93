#pragma once

#include <zesg/sg/animation/zeCompressedAnimationSequenceQS.h>

namespace Qel::Sg {

/// A quantised sequence whose translation may follow Bézier curves: besides the keys it holds the
/// two inner control points of every segment (key i to key i + 1, or the last key back to the
/// first in LOOP mode), 6 codes per key against a base and step of their own, decoded within the
/// same bound as the keys.
///
/// Translation method 0 plays the earlier key, 1 interpolates linearly, any other value along the
/// curve; a curve whose control points hold fewer than 6 codes per key is refused by sampling.
class zeCompressedBezierAnimationSequenceQS : public zeCompressedAnimationSequenceQS
{
    ZE_OBJECT(zeCompressedBezierAnimationSequenceQS, zeCompressedAnimationSequenceQS)

public:
    /// The plain configure, then, for a translation that follows curves, its control points.
    /// False (nothing changed) when a key or control point is not finite or the points are
    /// missing.
    bool configure(zeTransformSequence1_5* sequence) override;
    void constructInterpolatedTranslation(Math::zeVec3f& t, int k0, int k1, float f) const override;

    Core::zeUnsignedShortList* getCompressedBezierTranslationData() const { return _compressedBezierTranslationData.get(); }
    /// Takes a reference on `data`; its codes stand against the current control-point base and step.
    void setCompressedBezierTranslationData(Core::zeUnsignedShortList* data) { _compressedBezierTranslationData = data; }
    /// Decodes control point `j` (codes 3j .. 3j+2): the points of segment k are 2k and 2k + 1.
    /// False outside the codes.
    bool getInterpolationDataTranslation(int j, Math::zeVec3f& point) const;

#define zeCompressedBezierAnimationSequenceQS_FIELDS(FIELD)                                             \
    FIELD(zeSmartPointer<Core::zeUnsignedShortList>, compressedBezierTranslationData)                   \
    FIELD(float, bezierTranslationBase)                                                                 \
    FIELD(float, bezierTranslationRangeOverMaxUShort)
    ZE_FIELDS(zeCompressedBezierAnimationSequenceQS)

protected:
    bool payloadReady(bool withTranslation) const override;

private:
    /// Methods 0 and 1 are the earlier key and the line.
    bool followsCurve() const { return getTranslationInterpolationMethod() > 1; }
};

} // namespace Qel::Sg
