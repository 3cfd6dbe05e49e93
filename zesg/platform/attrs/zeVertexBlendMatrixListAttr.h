#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/platform/utils/zeMatrixObject.h>

namespace Qel::Attrs {

/// The skinning matrices of skinned geometry: matrix objects shared with whatever computes them
/// (the joints of a skeleton; not counted), in the order of the geometry's blend indices, with
/// the transform of the skeleton they belong to and its inverse. Applied, they become the
/// device's vertex-blend matrices 0, 1, ...
class zeVertexBlendMatrixListAttr : public zeAttr
{
    ZE_OBJECT(zeVertexBlendMatrixListAttr, zeAttr)

public:
    std::int32_t getMatrixCount() const { return _matrices->getCount(); }
    /// Shortens the list or lengthens it with null entries; false for a negative count.
    bool setMatrixCount(std::int32_t count);
    /// Entry `index`, or null outside the list.
    Utils::zeMatrixObject* getMatrixPointer(std::int32_t index) const;
    /// False outside the list.
    bool setMatrixPointer(std::int32_t index, Utils::zeMatrixObject* matrix);
    Utils::zeNonRefCountedMatrixObjectList* getMatrices() const { return _matrices.get(); }

    /// Copies both matrices.
    void setSkeletonTransform(const Math::zeMatrix44f& transform, const Math::zeMatrix44f& inverse);
    const Math::zeMatrix44f& getSkeletonTransform() const { return _skeletonTransform; }
    const Math::zeMatrix44f& getSkeletonInverseTransform() const { return _skeletonInverseTransform; }

#define zeVertexBlendMatrixListAttr_FIELDS(FIELD)                                                       \
    FIELD(zeSmartPointer<Utils::zeNonRefCountedMatrixObjectList>, matrices, .construct())               \
    FIELD(Math::zeMatrix44f, skeletonTransform, .def(Math::zeMatrix44f::kIdentity))                     \
    FIELD(Math::zeMatrix44f, skeletonInverseTransform, .def(Math::zeMatrix44f::kIdentity))
    ZE_FIELDS(zeVertexBlendMatrixListAttr)
};

} // namespace Qel::Attrs
