#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/platform/utils/zeMatrixObject.h>
#include <zesg/sg/nodes/zeTransform.h>

#include <cstdint>

namespace Qel::Sg {

class zeCommonTraversal;

/// A transform that skins geometry in an ordinary scene graph, without an actor: drawn, it
/// writes its skinning matrix (its inverse bind matrix × its accumulated matrix) into a matrix
/// object that the vertex-blend matrix lists of skinned geometry point at. It pushes no
/// model-view matrix for itself; its other children are drawn under its accumulated matrix.
class zeJoint : public zeTransform
{
    ZE_OBJECT(zeJoint, zeTransform)

public:
    /// The inverse bind matrix.
    Math::zeMatrix44f* getInverseTransform() { return &_inverseOriginalTransform; }
    /// Copies `m` into the inverse bind matrix.
    void setInverseTransform(const Math::zeMatrix44f* m) { _inverseOriginalTransform = *m; }
    Utils::zeMatrixObject* getBlendingMatrix() const { return _blendingMatrix.get(); }
    /// Replaces the skinning matrix object (taking a reference).
    void setBlendingMatrix(Utils::zeMatrixObject* matrix) { _blendingMatrix = matrix; }
    /// Sets the skinning matrix to the inverse bind matrix × `m`; nothing without a matrix object.
    void computeBlendingMatrix(const Math::zeMatrix44f* m);
    /// Updates the joint for `time`, computes its skinning matrix under `parent` and visits its
    /// children: joints of exactly this class directly (no dispatch, so node selection does not
    /// see them), every other child dispatched under the joint's accumulated matrix.
    void traverseJoint(zeCommonTraversal* traversal, const Math::zeMatrix44f& parent, long long time);

#define zeJoint_FIELDS(FIELD)                                                                           \
    FIELD(Math::zeMatrix44f, inverseOriginalTransform, .def(Math::zeMatrix44f::kIdentity))              \
    FIELD(zeSmartPointer<Utils::zeMatrixObject>, blendingMatrix)
    ZE_FIELDS(zeJoint)
};

} // namespace Qel::Sg
