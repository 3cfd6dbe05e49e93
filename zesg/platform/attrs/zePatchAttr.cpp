/*
 * Keeps type, degree and patch count in step with the control points available. configurePatches()
 * refuses values that do not fit and changes nothing, while postFileRead() repairs stored ones and
 * warns.
 */
#include <zesg/platform/attrs/zePatchAttr.h>

#include <zesg/platform/core/zeReportWarning.h>

#include <algorithm>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zePatchAttr, Gfx::zeVertexArray)
ZE_DEFINE_FIELDS(zePatchAttr)

std::int32_t zePatchAttr::getControlPointsPerPatch(PATCH_TYPE type, std::int32_t degree)
{
    switch (type)
    {
    // Degree 3 gives 4 * 4 = 16 points, and the triangle below 4 * 5 / 2 = 10.
    case kRectangle: return (degree + 1) * (degree + 1);
    case kTriangle: return (degree + 1) * (degree + 2) / 2;
    default: return 0;
    }
}

bool zePatchAttr::configurePatches(PATCH_TYPE type, std::int32_t degree, std::int32_t count)
{
    const std::int32_t perPatch = getControlPointsPerPatch(type, degree);
    // The product is taken in 64 bits so that a large count cannot overflow and pass the check.
    if (perPatch == 0 || degree < 1 || degree > kMaxDegree || count < 0 ||
        static_cast<std::int64_t>(count) * perPatch > getVertexCount())
        return false;
    _patchType = type;
    _degree = degree;
    _patchCount = count;
    return true;
}

void zePatchAttr::setSegments(std::int32_t segments)
{
    _segments = std::clamp(segments, 1, kMaxSegments);
}

void zePatchAttr::postFileRead()
{
    zeAttr::postFileRead();
    const bool verticesKept = !_vertexArray || _vertexArray->validate();
    // Judged before the repairs below, which would hide what was wrong.
    const bool known = getControlPointsPerPatch(_patchType, 1) > 0 && _degree >= 1 && _degree <= kMaxDegree &&
                       _segments >= 1 && _segments <= kMaxSegments && _patchCount >= 0;
    // The type is mended first: an unknown one has 0 points per patch, and the count is divided by
    // that number below.
    if (getControlPointsPerPatch(_patchType, 1) == 0)
        _patchType = kRectangle;
    _degree = std::clamp(_degree, 1, kMaxDegree);
    setSegments(_segments);
    // Whole patches only: 40 points hold 40 / 16 = 2 rectangles of degree 3.
    const std::int32_t held = getVertexCount() / getControlPointsPerPatch(_patchType, _degree);
    const bool fits = _patchCount <= held;
    _patchCount = std::clamp(_patchCount, 0, held);
    if (!verticesKept || !known || !fits)
        Core::zeReportWarning("zePatchAttr: the stored patches do not match their control points; %d patches kept",
                              _patchCount);
}

} // namespace Qel::Attrs
