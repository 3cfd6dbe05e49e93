/*
 * Hands the registration functions of the render-attribute classes to the core, one after another,
 * from a single table. The order of the table matters: zeAttr comes first, and its arkRegisterUser
 * installs the callback that gives concrete attribute classes the next free class index as they
 * register. Those indices later select the slot in zeAttrDefaultManager and are copied into an
 * attribute when it is constructed. The table takes the address of a static member of each class,
 * which is why their headers are included. No state is kept here: the results live in the meta
 * objects and in the class list of zeAttr.cpp.
 */
#include <zesg/platform/attrs/libZEAttrs.h>

#include <zesg/platform/attrs/zeAlphaFunctionAttr.h>
#include <zesg/platform/attrs/zeAlphaStateAttr.h>
#include <zesg/platform/attrs/zeAttr.h>
#include <zesg/platform/attrs/zeAttrDefaultManager.h>
#include <zesg/platform/attrs/zeBlendFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/attrs/zeBlendMatrixPaletteAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeClipPlaneAttr.h>
#include <zesg/platform/attrs/zeClippingStateAttr.h>
#include <zesg/platform/attrs/zeColorAttr.h>
#include <zesg/platform/attrs/zeColorMaskAttr.h>
#include <zesg/platform/attrs/zeCopyRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeDepthStateAttr.h>
#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/attrs/zeEnableAttr.h>
#include <zesg/platform/attrs/zeGenericAttrDefaultManager.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeLightAttr.h>
#include <zesg/platform/attrs/zeLightStateAttr.h>
#include <zesg/platform/attrs/zeLightingStateAttr.h>
#include <zesg/platform/attrs/zeMaterialAttr.h>
#include <zesg/platform/attrs/zeMatrixAttr.h>
#include <zesg/platform/attrs/zeMatrixOptStateAttr.h>
#include <zesg/platform/attrs/zeMipMapAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeMorphData.h>
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/attrs/zeNormalizeNormalsStateAttr.h>
#include <zesg/platform/attrs/zePatchAttr.h>
#include <zesg/platform/attrs/zePixelPipelineModeAttr.h>
#include <zesg/platform/attrs/zePixelShaderAttr.h>
#include <zesg/platform/attrs/zePixelShaderBindAttr.h>
#include <zesg/platform/attrs/zePixelShaderConstantAttr.h>
#include <zesg/platform/attrs/zePixelShaderStateAttr.h>
#include <zesg/platform/attrs/zePrimitiveAttr.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/attrs/zeRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeRenderListAttr.h>
#include <zesg/platform/attrs/zeSetRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeStencilFunctionAttr.h>
#include <zesg/platform/attrs/zeStencilStateAttr.h>
#include <zesg/platform/attrs/zeTexGenMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureCoordSourceAttr.h>
#include <zesg/platform/attrs/zeTextureCubeAttr.h>
#include <zesg/platform/attrs/zeTextureFunctionAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixStateAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include <zesg/platform/attrs/zeTextureUnloadAttr.h>
#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/platform/attrs/zeVectorConstantAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>
#include <zesg/platform/attrs/zeVertexShaderAttr.h>
#include <zesg/platform/attrs/zeVertexShaderBindAttr.h>
#include <zesg/platform/attrs/zeViewportAttr.h>
#include <zesg/platform/attrs/zeVisualContextAttrDefaultManager.h>

namespace Qel {

// Class indices follow the table only for classes that are not registered yet when this runs. A
// class registered earlier, through first use, already holds an index, and assignClassIndex leaves
// it alone. For example, if zeBlendFunctionAttr were the first attribute class used, it would hold
// index 0 and the other attribute classes in the table would be numbered from 1. An index
// therefore holds for the current run only; it is not among the fields zeAttr declares, so code
// that needs a lasting identity must not rely on the number.
void libZEAttrs_arkRegister()
{
    using namespace Attrs;
    // Entries are function addresses fixed at compile time, so the table does not depend on the
    // order in which static objects are initialized. Inserting or moving an attribute class shifts
    // the indices of the attribute classes after it. Lists and default managers can stand between
    // attributes without using up a number, because they do not derive from zeAttr; zeAttr itself
    // is abstract and gets none either. In a first registration, if zeBlendMatricesAttr gets index
    // n, zeBlendMatrixPaletteAttr gets n + 1, zeBlendMatrixPaletteAttrList gets none, and the next
    // concrete attribute class gets n + 2.
    static constexpr Core::zeRegisterFunction classes[] = {
        &zeAttr::arkRegisterInternal,
        &zeAttrList::arkRegisterInternal,
        &zeNonRefCountedAttrList::arkRegisterInternal,
        &zeAttrListList::arkRegisterInternal,
        &zeEnableAttr::arkRegisterInternal,
        &zeMatrixAttr::arkRegisterInternal,
        &zePrimitiveAttr::arkRegisterInternal,
        &zeDisplayListAttr::arkRegisterInternal,
        &zeModelViewMatrixAttr::arkRegisterInternal,
        &zeModelViewMatrixAttrList::arkRegisterInternal,
        &zeProjectionMatrixAttr::arkRegisterInternal,
        &zeTextureMatrixAttr::arkRegisterInternal,
        &zeTexGenMatrixAttr::arkRegisterInternal,
        &zeVertexBlendMatrixAttr::arkRegisterInternal,
        &zeVertexBlendMatrixListAttr::arkRegisterInternal,
        &zeBlendMatricesAttr::arkRegisterInternal,
        &zeBlendMatrixPaletteAttr::arkRegisterInternal,
        &zeBlendMatrixPaletteAttrList::arkRegisterInternal,
        &zeLightAttr::arkRegisterInternal,
        &zeLightList::arkRegisterInternal,
        &zeLightStateAttr::arkRegisterInternal,
        &zeLightStateAttrList::arkRegisterInternal,
        &zeLightingStateAttr::arkRegisterInternal,
        &zeMaterialAttr::arkRegisterInternal,
        &zeTextureAttr::arkRegisterInternal,
        &zeTextureList::arkRegisterInternal,
        &zeTextureCubeAttr::arkRegisterInternal,
        &zeTextureBindAttr::arkRegisterInternal,
        &zeTextureFunctionAttr::arkRegisterInternal,
        &zeTextureCoordSourceAttr::arkRegisterInternal,
        &zeTextureStateAttr::arkRegisterInternal,
        &zeTextureMatrixStateAttr::arkRegisterInternal,
        &zeTextureUnloadAttr::arkRegisterInternal,
        &zeMipMapAttr::arkRegisterInternal,
        &zeBlendStateAttr::arkRegisterInternal,
        &zeBlendFunctionAttr::arkRegisterInternal,
        &zeAlphaStateAttr::arkRegisterInternal,
        &zeAlphaFunctionAttr::arkRegisterInternal,
        &zeDepthStateAttr::arkRegisterInternal,
        &zeDepthWriteStateAttr::arkRegisterInternal,
        &zeCullFaceAttr::arkRegisterInternal,
        &zeStencilStateAttr::arkRegisterInternal,
        &zeStencilFunctionAttr::arkRegisterInternal,
        &zeColorMaskAttr::arkRegisterInternal,
        &zeColorAttr::arkRegisterInternal,
        &zeClearAttr::arkRegisterInternal,
        &zeViewportAttr::arkRegisterInternal,
        &zeClippingStateAttr::arkRegisterInternal,
        &zeClipPlaneAttr::arkRegisterInternal,
        &zeNormalizeNormalsStateAttr::arkRegisterInternal,
        &zeMatrixOptStateAttr::arkRegisterInternal,
        &zeVertexBlendStateAttr::arkRegisterInternal,
        &zeVertexPipelineModeAttr::arkRegisterInternal,
        &zePixelPipelineModeAttr::arkRegisterInternal,
        &zeTimeAttr::arkRegisterInternal,
        &zeVectorConstantAttr::arkRegisterInternal,
        &zeRenderDestinationAttr::arkRegisterInternal,
        &zeSetRenderDestinationAttr::arkRegisterInternal,
        &zeCopyRenderDestinationAttr::arkRegisterInternal,
        &zeVertexShaderAttr::arkRegisterInternal,
        &zeVertexShaderBindAttr::arkRegisterInternal,
        &zePixelShaderAttr::arkRegisterInternal,
        &zePixelShaderBindAttr::arkRegisterInternal,
        &zePixelShaderStateAttr::arkRegisterInternal,
        &zePixelShaderConstantAttr::arkRegisterInternal,
        &zeGeometryAttr::arkRegisterInternal,
        &zeGeometryAttrList::arkRegisterInternal,
        &zeGeometryAttr2::arkRegisterInternal,
        &zeMorphData::arkRegisterInternal,
        &zeMorphDataList::arkRegisterInternal,
        &zeMorphedGeometryAttr::arkRegisterInternal,
        &zePatchAttr::arkRegisterInternal,
        &zeGeometrySetAttr::arkRegisterInternal,
        &zeRenderListAttr::arkRegisterInternal,
        &zeAttrDefaultManager::arkRegisterInternal,
        &zeGenericAttrDefaultManager::arkRegisterInternal,
        &zeVisualContextAttrDefaultManager::arkRegisterInternal,
    };
    // Runs front to back, which is what turns the position in the table into the order of the
    // class indices. The loop takes its length from the array, so a new class needs its header and
    // its entry but no count to update. The class list that grows during these calls has no lock
    // of its own, so registration belongs on one thread, before other threads look up attribute
    // classes.
    for (Core::zeRegisterFunction registerClass : classes)
        Core::zeArkRegister(registerClass);
}

} // namespace Qel
