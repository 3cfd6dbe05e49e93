#pragma once

#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeStoreTransform.h>

namespace Qel::Sg {

/// A store transform that records the model-view matrix at its place into a model-view
/// attribute (which may be drawn elsewhere), or, without one, into the application's matrix.
class zeModelViewTransformRecorder : public zeStoreTransform
{
    ZE_OBJECT(zeModelViewTransformRecorder, zeStoreTransform)

public:
    void traverse(zeCommonTraversal* traversal) override;

    Attrs::zeModelViewMatrixAttr* getModelViewMatrixAttr() const { return _attr.get(); }
    /// Takes a reference on `attribute`.
    void setModelViewMatrixAttr(Attrs::zeModelViewMatrixAttr* attribute) { _attr = attribute; }

#define zeModelViewTransformRecorder_FIELDS(FIELD) FIELD(zeSmartPointer<Attrs::zeModelViewMatrixAttr>, attr)
    ZE_FIELDS(zeModelViewTransformRecorder)
};

} // namespace Qel::Sg
