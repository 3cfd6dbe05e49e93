/*
 * Connects geometry, patch, blending and container attributes to the parts of zeGLState that carry
 * them out. The blending handlers draw nothing: they pass matrices and switches on, so they must
 * be applied before the geometry they are meant for. The drawing handlers call prepareDrawing(),
 * draw at once and then report what could not be drawn as asked. Containers are handed the context
 * and apply their contents to it. install() binds each attribute type to its handler through
 * template arguments.
 */
#include <zesg/platform/gl/zeGLGeometryHandlers.h>

#include <zesg/platform/attrs/zeBlendMatricesAttr.h>
#include <zesg/platform/attrs/zeBlendMatrixPaletteAttr.h>
#include <zesg/platform/attrs/zeDisplayListAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr.h>
#include <zesg/platform/attrs/zeGeometryAttr2.h>
#include <zesg/platform/attrs/zeGeometrySetAttr.h>
#include <zesg/platform/attrs/zeMorphedGeometryAttr.h>
#include <zesg/platform/attrs/zePatchAttr.h>
#include <zesg/platform/attrs/zeRenderListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixAttr.h>
#include <zesg/platform/attrs/zeVertexBlendMatrixListAttr.h>
#include <zesg/platform/attrs/zeVertexBlendStateAttr.h>
#include <zesg/platform/attrs/zeVertexPipelineModeAttr.h>
#include <zesg/platform/gl/zeGLState.h>

namespace Qel::Gfx {

namespace {

using namespace Attrs;

// The result of draw() is not used. The report has to follow the draw, since the renderer collects
// its shortfalls while drawing.
template <class Geometry>
void applyGeometry(zeGLState& state, Geometry& geometry)
{
    state.prepareDrawing();
    state.renderer.draw(geometry);
    state.reportDrawingShortfalls();
}

void applyPatches(zeGLState& state, zePatchAttr& patches)
{
    state.prepareDrawing();
    // Whether the target is flipped is read at draw time, so the patches follow whichever target
    // is current when they are applied.
    state.patches.draw(patches, state.targets.getCurrent().flipped);
    state.reportDrawingShortfalls();
}

void applyBlendMatrix(zeGLState& state, zeVertexBlendMatrixAttr& matrix)
{
    state.skinning.setMatrix(matrix.getUnit(), matrix.getMatrix());
}

void applyBlendMatrixList(zeGLState& state, zeVertexBlendMatrixListAttr& list)
{
    state.skinning.setPalette(*list.getMatrices());
}

void applyBlendMatrices(zeGLState& state, zeBlendMatricesAttr& matrices)
{
    state.skinning.setPalette(matrices.getMatrices(), matrices.getMatrixCount());
}

void applyBlendMatrixPalette(zeGLState& state, zeBlendMatrixPaletteAttr& palette)
{
    // Without a cache the palette holds only indices: whoever resolves it draws the result.
    if (palette.hasCache())
        state.skinning.setPalette(palette.getCachedMatrices(), palette.getIndexCount());
}

void applyVertexBlendState(zeGLState& state, zeVertexBlendStateAttr& blending)
{
    state.skinning.setBlending(blending.isEnabled());
}

void applyVertexPipelineMode(zeGLState& state, zeVertexPipelineModeAttr& mode)
{
    // Without a bound vertex shader the blending program runs the programmable vertex stage.
    state.skinning.setProgrammable(mode.getMode() == ZE_ATTR_PIPELINE_PROGRAMMABLE);
    // The program side gets the same answer as the skinning, so the two calls must be changed
    // together; a mode other than programmable turns both off.
    state.programs.setVertexProgrammable(mode.getMode() == ZE_ATTR_PIPELINE_PROGRAMMABLE);
}

/// Containers handed over as one attribute apply what they hold.
template <class Container>
void applyContents(zeGLState& state, Container& container)
{
    // The context of this same state is passed on, so the held attributes are not applied to a
    // separate one.
    container.apply(&state.context);
}

} // namespace

void zeGLGeometryHandlers::install(zeGLAttributeTable& table)
{
    table.install<zeGeometryAttr, &applyGeometry<zeGeometryAttr>>();
    table.install<zeGeometryAttr2, &applyGeometry<zeGeometryAttr2>>();
    table.install<zeMorphedGeometryAttr, &applyGeometry<zeMorphedGeometryAttr>>();
    table.install<zePatchAttr, &applyPatches>();
    table.install<zeVertexBlendMatrixAttr, &applyBlendMatrix>();
    table.install<zeVertexBlendMatrixListAttr, &applyBlendMatrixList>();
    table.install<zeBlendMatricesAttr, &applyBlendMatrices>();
    table.install<zeBlendMatrixPaletteAttr, &applyBlendMatrixPalette>();
    table.install<zeVertexBlendStateAttr, &applyVertexBlendState>();
    table.install<zeVertexPipelineModeAttr, &applyVertexPipelineMode>();
    table.install<zeDisplayListAttr, &applyContents<zeDisplayListAttr>>();
    table.install<zeGeometrySetAttr, &applyContents<zeGeometrySetAttr>>();
    table.install<zeRenderListAttr, &applyContents<zeRenderListAttr>>();
}

} // namespace Qel::Gfx
