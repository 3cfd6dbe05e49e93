/*
 * Connects the texturing attributes to the parts of the device state that carry them out. Handlers
 * for a unit unpack the attribute and pass its values to state.textureUnits, which checks the
 * unit's range, and add state.textures where a texture may have to be made. The render destination
 * handlers work on the targets first and then refresh the stages. All of them are reached through
 * the table that install fills.
 */
#include <zesg/platform/gl/zeGLTextureHandlers.h>

#include <zesg/platform/attrs/zeCopyRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeMipMapAttr.h>
#include <zesg/platform/attrs/zeRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeSetRenderDestinationAttr.h>
#include <zesg/platform/attrs/zeTexGenMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureAttr.h>
#include <zesg/platform/attrs/zeTextureBindAttr.h>
#include <zesg/platform/attrs/zeTextureCoordSourceAttr.h>
#include <zesg/platform/attrs/zeTextureFunctionAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixAttr.h>
#include <zesg/platform/attrs/zeTextureMatrixStateAttr.h>
#include <zesg/platform/attrs/zeTextureStateAttr.h>
#include <zesg/platform/attrs/zeTextureUnloadAttr.h>
#include <zesg/platform/gl/zeGLState.h>

namespace Qel::Gfx {

namespace {

using namespace Attrs;

// Beyond making the texture, define attaches it again on each stage it is bound to, so a changed
// name reaches them all.
void applyTexture(zeGLState& state, zeTextureAttr& texture)
{
    state.textureUnits.define(texture, state.textures);
}

// A null texture is passed on too and empties the stage.
void applyTextureBind(zeGLState& state, zeTextureBindAttr& bind)
{
    state.textureUnits.bind(bind.getUnit(), bind.getTexture(), state.textures);
}

void applyTextureUnload(zeGLState& state, zeTextureUnloadAttr& unload)
{
    if (unload.getTexture() != nullptr)
        state.textureUnits.unload(*unload.getTexture(), state.textures);
}

// Enabling is stored apart from the binding, so the two attributes may arrive in either order.
void applyTextureState(zeGLState& state, zeTextureStateAttr& texturing)
{
    state.textureUnits.setEnabled(texturing.getUnit(), texturing.isEnabled());
}

// A unit out of range yields no shortfall bits, and the report then gets zero.
void applyTextureFunction(zeGLState& state, zeTextureFunctionAttr& function)
{
    state.reportCombinerShortfalls(state.textureUnits.setFunction(function.getUnit(), function));
}

// The unit here is a coordinate unit, whose number is set separately from that of the texture
// stages.
void applyCoordSource(zeGLState& state, zeTextureCoordSourceAttr& source)
{
    state.textureUnits.setCoordSource(source.getUnit(), source);
}

void applyTextureMatrix(zeGLState& state, zeTextureMatrixAttr& matrix)
{
    state.textureUnits.setTextureMatrix(matrix.getUnit(), matrix);
}

// The matrix and its enabling are separate attributes: a matrix sent while disabled is kept until
// this turns it on.
void applyTextureMatrixState(zeGLState& state, zeTextureMatrixStateAttr& matrixState)
{
    state.textureUnits.setTextureMatrixEnabled(matrixState.getUnit(), matrixState.isEnabled());
}

// This matrix counts only while the unit generates its coordinates; with vertex coordinates it is
// just stored.
void applyTexGenMatrix(zeGLState& state, zeTexGenMatrixAttr& matrix)
{
    state.textureUnits.setTexGenMatrix(matrix.getUnit(), matrix.getMatrix());
}

void applyMipMap(zeGLState& state, zeMipMapAttr& mipMap)
{
    state.textureUnits.setMipMap(mipMap.getUnit(), mipMap);
}

/// The stages `texture` is bound to sample what was drawn into it.
void refreshDrawn(zeGLState& state, zeTextureAttr* texture)
{
    // For a texture already drawn into, define returns the cached one without looking at the
    // images, so this only attaches it again.
    if (texture != nullptr)
        state.textureUnits.define(*texture, state.textures);
}

void applyRenderDestination(zeGLState& state, zeRenderDestinationAttr& destination)
{
    // The target comes before the refresh, so that the stages get the texture the cache holds
    // afterwards.
    state.targets.define(destination, state.textures);
    refreshDrawn(state, destination.getTexture());
}

void applySetRenderDestination(zeGLState& state, zeSetRenderDestinationAttr& set)
{
    // One colour target at a time on this device.
    if (set.getUnit() != 0)
        return;
    // Null is passed on as well; only the refresh below needs a destination.
    state.selectTarget(set.getRenderDestination());
    if (set.getRenderDestination() != nullptr)
        refreshDrawn(state, set.getRenderDestination()->getTexture());
}

void applyCopyRenderDestination(zeGLState& state, zeCopyRenderDestinationAttr& copy)
{
    state.targets.copy(copy, state.textures);
    refreshDrawn(state, copy.getTexture());
}

} // namespace

void zeGLTextureHandlers::install(zeGLAttributeTable& table)
{
    // Cube textures take the texture handler: the cache tells the two apart.
    table.install<zeTextureAttr, &applyTexture>();
    // Each handler must be paired with the attribute class that its second parameter takes.
    table.install<zeTextureBindAttr, &applyTextureBind>();
    table.install<zeTextureUnloadAttr, &applyTextureUnload>();
    table.install<zeTextureStateAttr, &applyTextureState>();
    table.install<zeTextureFunctionAttr, &applyTextureFunction>();
    table.install<zeTextureCoordSourceAttr, &applyCoordSource>();
    table.install<zeTextureMatrixAttr, &applyTextureMatrix>();
    table.install<zeTextureMatrixStateAttr, &applyTextureMatrixState>();
    table.install<zeTexGenMatrixAttr, &applyTexGenMatrix>();
    table.install<zeMipMapAttr, &applyMipMap>();
    table.install<zeRenderDestinationAttr, &applyRenderDestination>();
    table.install<zeSetRenderDestinationAttr, &applySetRenderDestination>();
    table.install<zeCopyRenderDestinationAttr, &applyCopyRenderDestination>();
}

} // namespace Qel::Gfx
