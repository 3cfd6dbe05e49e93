/*
 * Edits a list of uncounted matrix pointers and the skeleton's transform pair; a matrix's owner
 * must keep it alive while it is listed.
 */
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>

namespace Qel::Attrs {

ZE_DEFINE_OBJECT(zeVertexBlendMatrixListAttr, Utils::zeNonRefCountedMatrixObjectList)
ZE_DEFINE_FIELDS(zeVertexBlendMatrixListAttr)

bool zeVertexBlendMatrixListAttr::setMatrixCount(std::int32_t count)
{
    return _matrices->setCount(count) == kSuccess;
}

Utils::zeMatrixObject* zeVertexBlendMatrixListAttr::getMatrixPointer(std::int32_t index) const
{
    // The range is checked before the list is asked, so a bad index gives the same null as an
    // empty entry.
    return index >= 0 && index < getMatrixCount() ? _matrices->get(index) : nullptr;
}

bool zeVertexBlendMatrixListAttr::setMatrixPointer(std::int32_t index, Utils::zeMatrixObject* matrix)
{
    return _matrices->set(index, matrix) == kSuccess;
}

// The inverse is stored as given, neither computed nor checked, so callers must pass a matching
// pair.
void zeVertexBlendMatrixListAttr::setSkeletonTransform(const Math::zeMatrix44f& transform,
                                                       const Math::zeMatrix44f& inverse)
{
    _skeletonTransform = transform;
    _skeletonInverseTransform = inverse;
}

} // namespace Qel::Attrs
