/*
 * Registers the attribute classes, together with their list types and default managers. One
 * function walks a fixed table of static registration functions and passes them to
 * Core::zeArkRegister in table order. The headers are needed because the table takes the address
 * of a static member of each class. List types without a header of their own here, such as
 * zeLightList, come in through the header of another class.
 */
#include "platform/attrs/libZEAttrs.h"

#include "platform/attrs/zeAlphaFunctionAttr.h"
#include "platform/attrs/zeAlphaStateAttr.h"
#include "platform/attrs/zeAttr.h"
#include "platform/attrs/zeAttrDefaultManager.h"
#include "platform/attrs/zeBlendFunctionAttr.h"
#include "platform/attrs/zeBlendMatricesAttr.h"
#include "platform/attrs/zeBlendMatrixPaletteAttr.h"
#include "platform/attrs/zeBlendStateAttr.h"
#include "platform/attrs/zeClearAttr.h"
#include "platform/attrs/zeClipPlaneAttr.h"
#include "platform/attrs/zeClippingStateAttr.h"
#include "platform/attrs/zeColorAttr.h"
#include "platform/attrs/zeColorMaskAttr.h"
#include "platform/attrs/zeCopyRenderDestinationAttr.h"
#include "platform/attrs/zeCullFaceAttr.h"
#include "platform/attrs/zeDepthStateAttr.h"
#include "platform/attrs/zeDepthWriteStateAttr.h"
#include "platform/attrs/zeDisplayListAttr.h"
#include "platform/attrs/zeEnableAttr.h"
#include "platform/attrs/zeGenericAttrDefaultManager.h"
#include "platform/attrs/zeGeometryAttr.h"
#include "platform/attrs/zeGeometryAttr2.h"
#include "platform/attrs/zeGeometrySetAttr.h"
#include "platform/attrs/zeLightAttr.h"
#include "platform/attrs/zeLightStateAttr.h"
#include "platform/attrs/zeLightingStateAttr.h"
#include "platform/attrs/zeMaterialAttr.h"
#include "platform/attrs/zeMatrixAttr.h"
#include "platform/attrs/zeMatrixOptStateAttr.h"
#include "platform/attrs/zeMipMapAttr.h"
#include "platform/attrs/zeModelViewMatrixAttr.h"
#include "platform/attrs/zeMorphData.h"
#include "platform/attrs/zeMorphedGeometryAttr.h"
#include "platform/attrs/zeNormalizeNormalsStateAttr.h"
#include "platform/attrs/zePatchAttr.h"
#include "platform/attrs/zePixelPipelineModeAttr.h"
#include "platform/attrs/zePixelShaderAttr.h"
#include "platform/attrs/zePixelShaderBindAttr.h"
#include "platform/attrs/zePixelShaderConstantAttr.h"
#include "platform/attrs/zePixelShaderStateAttr.h"
#include "platform/attrs/zePrimitiveAttr.h"
#include "platform/attrs/zeProjectionMatrixAttr.h"
#include "platform/attrs/zeRenderDestinationAttr.h"
#include "platform/attrs/zeRenderListAttr.h"
#include "platform/attrs/zeSetRenderDestinationAttr.h"
#include "platform/attrs/zeStencilFunctionAttr.h"
#include "platform/attrs/zeStencilStateAttr.h"
#include "platform/attrs/zeTexGenMatrixAttr.h"
#include "platform/attrs/zeTextureAttr.h"
#include "platform/attrs/zeTextureBindAttr.h"
#include "platform/attrs/zeTextureCoordSourceAttr.h"
#include "platform/attrs/zeTextureCubeAttr.h"
#include "platform/attrs/zeTextureFunctionAttr.h"
#include "platform/attrs/zeTextureMatrixAttr.h"
#include "platform/attrs/zeTextureMatrixStateAttr.h"
#include "platform/attrs/zeTextureStateAttr.h"
#include "platform/attrs/zeTextureUnloadAttr.h"
#include "platform/attrs/zeTimeAttr.h"
#include "platform/attrs/zeVectorConstantAttr.h"
#include "platform/attrs/zeVertexBlendMatrixAttr.h"
#include "platform/attrs/zeVertexBlendMatrixListAttr.h"
#include "platform/attrs/zeVertexBlendStateAttr.h"
#include "platform/attrs/zeVertexPipelineModeAttr.h"
#include "platform/attrs/zeVertexShaderAttr.h"
#include "platform/attrs/zeVertexShaderBindAttr.h"
#include "platform/attrs/zeViewportAttr.h"
#include "platform/attrs/zeVisualContextAttrDefaultManager.h"

namespace Qel {

// Holds no state that changes: a repeated call passes the same functions on again, in the same
// order. To add an attribute class, include its header and put its arkRegisterInternal into the
// table; the include alone registers nothing. The function sits in Qel while the classes are in
// Qel::Attrs, so the using directive is what lets the table use short names, and its effect ends
// with the function body.
void libZEAttrs_arkRegister()
{
    using namespace Attrs;
    // Addresses of static functions are constants, so the table is built at compile time and is
    // ready even if this runs during the start-up of other static objects. Naming the functions
    // here also makes the linker bring in the code that defines them, which a static library would
    // otherwise leave out for a class nothing refers to. Entries put zeAttr first and list types
    // after their elements, such as zeLightAttr before zeLightList and zeMorphData before
    // zeMorphDataList; the base name zeAttrDefaultManager comes before the two more specific
    // managers. New entries should keep to this pattern.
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
    // The loop takes its length from the initialiser, so a new entry needs no count changed
    // elsewhere. It goes from front to back, which makes the order of the table the order of
    // registration: zeAttr is passed on first and zeVisualContextAttrDefaultManager last. The
    // entries are addresses of functions and so cannot be null, which is why no check precedes the
    // call.
    for (Core::zeRegisterFunction registerClass : classes)
        Core::zeArkRegister(registerClass);
}

} // namespace Qel
