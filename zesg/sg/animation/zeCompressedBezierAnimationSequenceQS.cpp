/*
 * Adds curved translation to the quantised sequence. Building encodes the inner control points
 * beside the keys, and the payload check makes sampling refuse a curve that has too few.
 * Interpolation then decodes two points for the segment and runs a cubic between its keys, leaving
 * uncurved methods to the base class.
 */
#include <zesg/sg/animation/zeCompressedBezierAnimationSequenceQS.h>

#include <zesg/platform/core/zeMetaObject.h>
#include <zesg/platform/utils/zeCompression.h>
#include <zesg/sg/animation/zeTransformSequence1_5.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeCompressedBezierAnimationSequenceQS, Core::zeUnsignedShortList)
ZE_DEFINE_FIELDS(zeCompressedBezierAnimationSequenceQS)

bool zeCompressedBezierAnimationSequenceQS::configure(zeTransformSequence1_5* sequence)
{
    const bool curved = sequence != nullptr && (sequence->getComponentChannels() & TRANSLATION) != 0 &&
                        sequence->getInterpolationMethod(zeTransformSequence::TRANSLATION) == zeTransformSequence::BEZIER;
    // Filled locally and stored only after the base configure succeeds, so a failure in either
    // step leaves the current control points, base and step in place.
    zeSmartPointer<Core::zeUnsignedShortList> codes;
    float base = 0.0f;
    float range = 0.0f;
    if (curved)
    {
        codes.adopt(Core::zeUnsignedShortList::_instantiateFromPool(getMemoryPool()));
        if (!Utils::zeCompression::zeCompressVec3fList(sequence->getInterpolationDataTranslation(), codes.get(), base, range))
            return false;
        codes->setCapacity(codes->getCount());
    }
    if (!zeCompressedAnimationSequenceQS::configure(sequence))
        return false;
    if (curved)
    {
        _compressedBezierTranslationData = codes;
        _bezierTranslationBase = base;
        _bezierTranslationRangeOverMaxUShort = range * kOneOverMaxUShort;
    }
    return true;
}

bool zeCompressedBezierAnimationSequenceQS::getInterpolationDataTranslation(int j, Math::zeVec3f& point) const
{
    const Core::zeUnsignedShortList* data = _compressedBezierTranslationData.get();
    // The division counts whole points only: 8 codes hold points 0 and 1, so j = 2 is refused.
    if (j < 0 || data == nullptr || data->getCount() / 3 <= j)
        return false;
    point = decode3(data, 3 * j, _bezierTranslationBase, _bezierTranslationRangeOverMaxUShort);
    return true;
}

bool zeCompressedBezierAnimationSequenceQS::payloadReady(bool withTranslation) const
{
    if (!zeCompressedAnimationSequenceQS::payloadReady(withTranslation))
        return false;
    const Core::zeUnsignedShortList* data = _compressedBezierTranslationData.get();
    // Each key needs two points of three codes: 3 keys need 18, and with 17 the quotient 2 fails.
    return !withTranslation || (getChannels() & TRANSLATION) == 0 || !followsCurve() || (data != nullptr && data->getCount() / 6 >= getKeyFrameCount());
}

void zeCompressedBezierAnimationSequenceQS::constructInterpolatedTranslation(Math::zeVec3f& t, int k0, int k1, float f) const
{
    Math::zeVec3f first;
    Math::zeVec3f second;
    // Segment 2 reads points 4 and 5, codes 12 to 17. If either is missing, the base class
    // interpolates linearly instead.
    if (!followsCurve() || !getInterpolationDataTranslation(2 * k0, first) || !getInterpolationDataTranslation(2 * k0 + 1, second))
    {
        zeCompressedAnimationSequenceQS::constructInterpolatedTranslation(t, k0, k1, f);
        return;
    }
    Math::zeVec3f a;
    Math::zeVec3f b;
    getTranslation(k0, a);
    getTranslation(k1, b);
    t.bezierInterpolate(f, a, first, second, b);
}

} // namespace Qel::Sg
