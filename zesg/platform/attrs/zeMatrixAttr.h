#pragma once

#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/gfx/zeGfxTypes.h>
#include <zesg/platform/math/zeMatrix44fMetaField.h>

namespace Qel::Attrs {

/// The base of the attributes that hold one 4x4 matrix for one of the device's matrix stacks.
class zeMatrixAttr : public zeAttr
{
    ZE_ABSTRACT_OBJECT(zeMatrixAttr, zeAttr)

public:
    const Math::zeMatrix44f& getMatrix() const { return _matrix; }
    Math::zeMatrix44f& getMatrix() { return _matrix; }
    /// Copies `matrix`.
    void setMatrix(const Math::zeMatrix44f& matrix) { _matrix = matrix; }
    /// The stack the matrix is loaded into.
    virtual Gfx::ZE_GFX_MATRIX_STACK getMatrixStack() const = 0;

#define zeMatrixAttr_FIELDS(FIELD) FIELD(Math::zeMatrix44f, matrix, .def(Math::zeMatrix44f::kIdentity))
    ZE_FIELDS(zeMatrixAttr)
};

} // namespace Qel::Attrs
