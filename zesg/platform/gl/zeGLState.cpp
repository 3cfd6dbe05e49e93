/*
 * Holds the OpenGL state that outlasts single attributes and ties together the parts that draw.
 * Clears are recorded and carried out when the next drawing, target change or further clear
 * arrives, so drawing code has to call prepareDrawing first. Projection, facing and rectangle
 * positions pass through here because they depend on whether the current target is flipped.
 * Shortfalls met by the renderers become warnings, filtered through one set of bits so that each
 * kind is reported once.
 */
#include <zesg/platform/gl/zeGLState.h>

#include <zesg/platform/core/zeReportWarning.h>
#include <zesg/platform/gl/zeGLApi.h>
#include <zesg/platform/gl/zeGLTextureCombiner.h>

#include <string>

namespace Qel::Gfx {

namespace {

// glGetIntegerv leaves the variable untouched when it rejects a name, so an unsupported limit
// reads as 0 rather than as garbage.
std::int32_t integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

// Members are constructed in the order the class declares them, not in the order written here. The
// parts handed to renderer and patches are declared before those two and have to stay there.
zeGLState::zeGLState(zeVisualContext& owner)
    : context(owner), renderer(buffers, textureUnits, shading, skinning, lights, programs), patches(shading)
{
}

// The order matters: resetFixedState loops over clipPlaneCount and reads the current target's
// size, so both are set before it, and the skinning program is built for the light count that
// lights.open establishes. A failed skinning program does not stop the opening; it only leads to a
// warning.
void zeGLState::open(std::uint32_t framebuffer, std::int32_t width, std::int32_t height)
{
    clipPlaneCount = integer(GL_MAX_CLIP_PLANES);
    frames.open();
    targets.setSurface(framebuffer, width, height);
    resetFixedState();
    shading.open();
    lights.open(integer(GL_MAX_LIGHTS));
    const std::int32_t coordUnits = integer(GL_MAX_TEXTURE_COORDS);
    textureUnits.open(integer(GL_MAX_TEXTURE_UNITS), coordUnits);
    std::string error;
    if (!skinning.open(lights.getLightCount(), coordUnits, error))
        Core::zeReportWarning("zeGLVisualContext: %s; skinned geometry is drawn unskinned", error.c_str());
    Clear initial;
    initial.color = {0, 0, 0, 1};
    initial.buffers = Attrs::zeClearAttr::kClearColor | Attrs::zeClearAttr::kClearDepth |
                      Attrs::zeClearAttr::kClearStencil;
    initial.width = width;
    initial.height = height;
    // The first clear is done at once instead of waiting for a drawing, so the surface has defined
    // contents even if nothing is drawn. Depth 1 and stencil 0 come from the defaults of Clear.
    clearNow(initial);
    _clearPending = false;
}

void zeGLState::resetFixedState() const
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The model-view stack stays selected from here on. applyModelView loads its matrix without
    // choosing a mode, so code that switches modes has to switch back, as setProjection does.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(~0u);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_NORMALIZE);
    for (std::int32_t plane = 0; plane < clipPlaneCount; ++plane)
        glDisable(GL_CLIP_PLANE0 + static_cast<GLenum>(plane));
    glViewport(0, 0, targets.getCurrent().width, targets.getCurrent().height);
    glDepthRange(0, 1);
}

void zeGLState::close()
{
    targets.clear();
    renderer.clear();
    buffers.clear();
    textureUnits.close();
    textures.clear();
    lights.close();
    skinning.close();
    programs.close();
    frames.close();
    // A clear still waiting is dropped, not carried out. The warning bits are kept, so reopening
    // does not repeat warnings already given.
    _clearPending = false;
}

void zeGLState::setSurface(std::uint32_t framebuffer, std::int32_t width, std::int32_t height)
{
    targets.setSurface(framebuffer, width, height);
    adoptTarget();
}

void zeGLState::setProjection(const Math::zeMatrix44f& projection)
{
    // The matrix is remembered unflipped, so adoptTarget can load it again for a target of the
    // other orientation without flipping it twice.
    _projection = projection;
    // With row vectors, clip-space y is built from the second column, elements 1, 5, 9 and 13.
    // Negating those four turns a y of 0.5 into -0.5 and leaves x, z and w alone.
    Math::zeMatrix44f loaded = projection;
    // Clip-space y upside down: the texture's first row is the top of the picture.
    if (targets.getCurrent().flipped)
        for (int row = 0; row < 4; ++row)
            loaded.m[row * 4 + 1] = -loaded.m[row * 4 + 1];
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(loaded.m);
    glMatrixMode(GL_MODELVIEW);
}

void zeGLState::selectTarget(Attrs::zeRenderDestinationAttr* destination)
{
    // The waiting clear was meant for the old target. After the switch it would wipe the new one,
    // and windowY would place its rectangle by the wrong height.
    prepareDrawing();
    targets.select(destination, textures);
    adoptTarget();
}

void zeGLState::adoptTarget()
{
    setProjection(_projection);
    // Negating y mirrors triangles, which reverses their winding. Without this swap, back-face
    // culling would remove the front faces on a flipped target.
    glFrontFace(targets.getCurrent().flipped ? GL_CW : GL_CCW);
}

// Converts a top-left rectangle to the bottom-left corner OpenGL expects. On a surface 600 high, a
// rectangle at 10 with height 100 starts at 600 - 10 - 100 = 490; on a flipped target it stays at
// 10.
std::int32_t zeGLState::windowY(std::int32_t y, std::int32_t height) const
{
    const zeGLTarget& target = targets.getCurrent();
    return target.flipped ? y : target.height - y - height;
}

void zeGLState::requestClear(const Attrs::zeClearAttr& clear)
{
    if (targets.isSurfaceCurrent())
        frames.frameStarts();
    // Clears are not merged: the new one may cover a smaller rectangle or other buffers, so the
    // older one has to reach the target first.
    if (_clearPending)
        clearNow(_pendingClear);
    // The values are copied, so changing the attribute before the clear is carried out has no
    // influence on it.
    _pendingClear = {clear.getColor(), clear.getDepth(), clear.getStencil(), clear.getBuffers(),
                     clear._x,         clear._y,        clear._width,       clear._height};
    _clearPending = true;
}

void zeGLState::prepareDrawing()
{
    if (!_clearPending)
        return;
    _clearPending = false;
    clearNow(_pendingClear);
}

void zeGLState::clearNow(const Clear& clear) const
{
    const GLbitfield buffersToClear =
        ((clear.buffers & Attrs::zeClearAttr::kClearColor) != 0 ? GL_COLOR_BUFFER_BIT : 0u) |
        ((clear.buffers & Attrs::zeClearAttr::kClearDepth) != 0 ? GL_DEPTH_BUFFER_BIT : 0u) |
        ((clear.buffers & Attrs::zeClearAttr::kClearStencil) != 0 ? GL_STENCIL_BUFFER_BIT : 0u);
    // Nothing selected or an empty rectangle means nothing to do. Negative sizes stop here too,
    // since glScissor raises an error for them.
    if (buffersToClear == 0 || clear.width <= 0 || clear.height <= 0)
        return;
    // A clear writes whole buffers within its rectangle, whatever the write masks are.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_SCISSOR_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(~0u);
    // glClear ignores the viewport but obeys the scissor rectangle, so this is what confines the
    // clear to its area.
    glEnable(GL_SCISSOR_TEST);
    glScissor(clear.x, windowY(clear.y, clear.height), clear.width, clear.height);
    glClearColor(clear.color.x, clear.color.y, clear.color.z, clear.color.w);
    glClearDepth(clear.depth);
    glClearStencil(clear.stencil);
    glClear(buffersToClear);
    // Brings back the masks, clear values and scissor state from before, so the settings made by
    // the attribute handlers survive a clear.
    glPopAttrib();
}

void zeGLState::sweep()
{
    targets.sweep();
    buffers.sweep();
    textures.sweep();
    lights.sweep();
    renderer.sweep();
}

// Asking uses the warning up: the bit is set on the first call whether or not the caller then
// reports anything.
bool zeGLState::isFirst(Warning warning)
{
    const bool first = (_warned & warning) == 0;
    _warned |= warning;
    return first;
}

void zeGLState::reportDrawingShortfalls()
{
    const unsigned shortfalls = renderer.takeShortfalls();
    // The shortfall bit is tested before isFirst here and in the tests below. The other way round,
    // a shortfall that did not occur would use up its warning and the first real one would go
    // unreported.
    if ((shortfalls & zeGLGeometryRenderer::kNoSkinningProgram) != 0 && isFirst(kWarnNoSkinningProgram))
        Core::zeReportWarning("zeGLVisualContext: there is no vertex blending program; skinned geometry is drawn "
                              "unskinned");
    if ((shortfalls & zeGLGeometryRenderer::kTooManyInfluences) != 0 && isFirst(kWarnTooManyInfluences))
        Core::zeReportWarning("zeGLVisualContext: vertices with more than four blend influences are drawn with the "
                              "first four");
    if ((shortfalls & zeGLGeometryRenderer::kSkinnedTexGen) != 0 && isFirst(kWarnSkinnedTexGen))
        Core::zeReportWarning("zeGLVisualContext: skinned geometry gets no generated texture coordinates");
    if ((shortfalls & zeGLGeometryRenderer::kOutsideArrays) != 0 && isFirst(kWarnOutsideArrays))
        Core::zeReportWarning("zeGLVisualContext: geometry whose primitives read outside its arrays is not drawn");
    const unsigned patchShortfalls = patches.takeShortfalls();
    if ((patchShortfalls & zeGLPatchRenderer::kTriangularPatches) != 0 && isFirst(kWarnTriangularPatches))
        Core::zeReportWarning("zeGLVisualContext: triangular patches are not drawn on this device");
    if ((patchShortfalls & zeGLPatchRenderer::kDegreeTooHigh) != 0 && isFirst(kWarnPatchDegree))
        Core::zeReportWarning("zeGLVisualContext: patches of a degree beyond the device's evaluators are not drawn");
}

void zeGLState::reportCombinerShortfalls(unsigned shortfalls)
{
    if ((shortfalls & zeGLTextureCombiner::kSpecularArgument) != 0 && isFirst(kWarnSpecularArgument))
        Core::zeReportWarning("zeGLVisualContext: texture functions cannot read the specular colour here; the "
                              "diffuse colour stands in");
    if ((shortfalls & zeGLTextureCombiner::kAlphaDotProduct) != 0 && isFirst(kWarnAlphaDotProduct))
        Core::zeReportWarning("zeGLVisualContext: a dot product in the alpha function alone is drawn as a product");
}

} // namespace Qel::Gfx
