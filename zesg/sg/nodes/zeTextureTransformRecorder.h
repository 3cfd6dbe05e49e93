#pragma once

#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/core/zeFields.h>
#include <zesg/sg/nodes/zeStoreTransform.h>

namespace Qel::Sg {

/// A store transform that records the texture matrix of unit 0 pushed last above it (overrides
/// and the default do not count) into a texture-matrix attribute, or, without one, into the
/// application's matrix. Below no texture matrix it records nothing.
class zeTextureTransformRecorder : public zeStoreTransform
{
    ZE_OBJECT(zeTextureTransformRecorder, zeStoreTransform)

public:
    void traverse(zeCommonTraversal* traversal) override;

    Attrs::zeTextureMatrixAttr* getTextureMatrixAttr() const { return _attr.get(); }
    /// Takes a reference on `attribute`.
    void setTextureMatrixAttr(Attrs::zeTextureMatrixAttr* attribute) { _attr = attribute; }

#define zeTextureTransformRecorder_FIELDS(FIELD) FIELD(zeSmartPointer<Attrs::zeTextureMatrixAttr>, attr)
    ZE_FIELDS(zeTextureTransformRecorder)
};

} // namespace Qel::Sg
