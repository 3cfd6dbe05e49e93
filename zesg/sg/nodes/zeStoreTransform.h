#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/sg/nodes/zeGroup.h>

namespace Qel::Sg {

class zeCommonTraversal;

/// A group that copies the model-view matrix in force at its place into a matrix the
/// application owns, every time the rendering traversal passes it (before its children).
class zeStoreTransform : public zeGroup
{
    ZE_OBJECT(zeStoreTransform, zeGroup)

public:
    /// Records the traversal's current matrices into the node; the rendering traversal calls it
    /// before it visits the children.
    virtual void traverse(zeCommonTraversal* traversal);

    /// The application's matrix, or null.
    Math::zeMatrix44f* getMatrix() const { return static_cast<Math::zeMatrix44f*>(_pMatrix); }
    /// The address of a 4x4 matrix (zeMatrix44f) that stays valid while the node is drawn; null
    /// stops the copying.
    void setMatrix(void* matrix) { _pMatrix = matrix; }

#define zeStoreTransform_FIELDS(FIELD) FIELD(void*, pMatrix, .notPersistent())
    ZE_FIELDS(zeStoreTransform)
};

} // namespace Qel::Sg
