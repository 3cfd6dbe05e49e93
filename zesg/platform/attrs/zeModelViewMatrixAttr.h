#pragma once

#include <zesg/platform/attrs/zeMatrixAttr.h>

namespace Qel::Attrs {

/// The model-view matrix: from object coordinates to eye coordinates.
class zeModelViewMatrixAttr : public zeMatrixAttr
{
    ZE_OBJECT(zeModelViewMatrixAttr, zeMatrixAttr)

public:
    Gfx::ZE_GFX_MATRIX_STACK getMatrixStack() const override { return Gfx::ZE_GFX_MATRIX_STACK_MODEL_VIEW; }

    /// One identity model-view attribute shared by the whole process (created on first use,
    /// released when the class is unregistered). Its matrix must not be changed.
    static zeModelViewMatrixAttr* getIdentityAttr();

    static void arkRegisterUser();
};

/// A counted list of model-view matrix attributes.
class zeModelViewMatrixAttrList : public Core::zeTObjectList<zeModelViewMatrixAttr, Core::zeObjectList>
{
    ZE_OBJECT(zeModelViewMatrixAttrList, Core::zeObjectList)
};

} // namespace Qel::Attrs
