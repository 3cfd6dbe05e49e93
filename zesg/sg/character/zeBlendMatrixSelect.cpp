/*
 * Edits a node's list of palette indices and tests that list against a palette's length. The
 * setters check the position or count but not the index value, so a value outside the palette is
 * caught only by fitsPalette. A missing list counts as empty and therefore fits.
 */
#include <zesg/sg/character/zeBlendMatrixSelect.h>

#include <zesg/platform/core/zeMetaObject.h>

namespace Qel::Sg {

ZE_DEFINE_OBJECT(zeBlendMatrixSelect, Core::zeIntList)
ZE_DEFINE_FIELDS(zeBlendMatrixSelect)

std::int32_t zeBlendMatrixSelect::getBlendMatrixIndexCount() const
{
    return _blendMatrixIndices != nullptr ? _blendMatrixIndices->getCount() : 0;
}

void zeBlendMatrixSelect::setBlendMatrixIndexCount(std::int32_t count)
{
    if (count >= 0 && _blendMatrixIndices != nullptr)
        _blendMatrixIndices->setCount(count);
}

void zeBlendMatrixSelect::setBlendMatrixIndex(std::int32_t i, std::int32_t value)
{
    if (i >= 0 && i < getBlendMatrixIndexCount())
        _blendMatrixIndices->set(i, value);
}

void zeBlendMatrixSelect::setSkeletonTransform(const Math::zeMatrix44f& transform, const Math::zeMatrix44f& inverse)
{
    _skeletonTransform = transform;
    _skeletonInverseTransform = inverse;
}

void zeBlendMatrixSelect::getSkeletonTransform(const Math::zeMatrix44f*& transform,
                                               const Math::zeMatrix44f*& inverse) const
{
    // Both pointers lead to this node's own fields, so they last as long as the node and see later
    // changes.
    transform = &_skeletonTransform;
    inverse = &_skeletonInverseTransform;
}

bool zeBlendMatrixSelect::fitsPalette(std::int32_t paletteLength) const
{
    const std::int32_t count = getBlendMatrixIndexCount();
    if (count > kMaxBlendMatrices)
        return false;
    // Indices 0, 5, 2 fit a palette of 6 but not one of 5.
    for (std::int32_t i = 0; i < count; ++i)
        if (_blendMatrixIndices->get(i) < 0 || _blendMatrixIndices->get(i) >= paletteLength)
            return false;
    return true;
}

} // namespace Qel::Sg
