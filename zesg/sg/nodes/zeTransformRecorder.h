#pragma once

#include <zesg/platform/core/zeFields.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>
#include <zesg/sg/nodes/zeGroup.h>

namespace Qel::Sg {

class zeCommonTraversal;

/// A group that records, every time the rendering traversal passes it, the world matrix and the
/// model-view matrix in force at its place (the effective model-view attribute: an override
/// when one is active).
class zeTransformRecorder : public zeGroup
{
    ZE_OBJECT(zeTransformRecorder, zeGroup)

public:
    /// Records the world matrix (model-view × the inverse view matrix) and the model-view
    /// matrix; the rendering traversal calls it before it visits the children.
    virtual void traverse(zeCommonTraversal* traversal);
    virtual void setMatrix(const Math::zeMatrix44f* m) { _m = *m; }
    virtual void setMvmMatrix(const Math::zeMatrix44f* m) { _mvm = *m; }

    /// The world matrix recorded last.
    Math::zeMatrix44f* getMatrix() { return &_m; }
    /// The model-view matrix recorded last.
    Math::zeMatrix44f* getMvm() { return &_mvm; }

#define zeTransformRecorder_FIELDS(FIELD)                                                               \
    FIELD(Math::zeMatrix44f, m, .def(Math::zeMatrix44f::kIdentity))                                     \
    FIELD(Math::zeMatrix44f, mvm, .def(Math::zeMatrix44f::kIdentity))
    ZE_FIELDS(zeTransformRecorder)
};

} // namespace Qel::Sg
