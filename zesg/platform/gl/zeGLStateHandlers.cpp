/*
 * Translates fixed-function and shader attributes into OpenGL calls, one small function per
 * attribute class, which install enters in the attribute table. Handlers whose result depends on
 * the target, the matrices or a waiting clear go through zeGLState; shader handlers pass their
 * data to its programs member; the rest call OpenGL directly. Enumerations stored in attributes
 * are turned into OpenGL constants by position in the tables, with a harmless fallback for unknown
 * values.
 */
#include <zesg/platform/gl/zeGLStateHandlers.h>

#include <zesg/platform/attrs/zeAlphaFunctionAttr.h>
#include <zesg/platform/attrs/zeAlphaStateAttr.h>
#include <zesg/platform/attrs/zeBlendFunctionAttr.h>
#include <zesg/platform/attrs/zeBlendStateAttr.h>
#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/attrs/zeClipPlaneAttr.h>
#include <zesg/platform/attrs/zeClippingStateAttr.h>
#include <zesg/platform/attrs/zeColorMaskAttr.h>
#include <zesg/platform/attrs/zeCullFaceAttr.h>
#include <zesg/platform/attrs/zeDepthStateAttr.h>
#include <zesg/platform/attrs/zeDepthWriteStateAttr.h>
#include <zesg/platform/attrs/zeMatrixOptStateAttr.h>
#include <zesg/platform/attrs/zeModelViewMatrixAttr.h>
#include <zesg/platform/attrs/zeNormalizeNormalsStateAttr.h>
#include <zesg/platform/attrs/zePixelPipelineModeAttr.h>
#include <zesg/platform/attrs/zePixelShaderAttr.h>
#include <zesg/platform/attrs/zePixelShaderBindAttr.h>
#include <zesg/platform/attrs/zePixelShaderConstantAttr.h>
#include <zesg/platform/attrs/zePixelShaderStateAttr.h>
#include <zesg/platform/attrs/zeProjectionMatrixAttr.h>
#include <zesg/platform/attrs/zeStencilFunctionAttr.h>
#include <zesg/platform/attrs/zeStencilStateAttr.h>
#include <zesg/platform/attrs/zeTimeAttr.h>
#include <zesg/platform/attrs/zeVectorConstantAttr.h>
#include <zesg/platform/attrs/zeVertexShaderAttr.h>
#include <zesg/platform/attrs/zeVertexShaderBindAttr.h>
#include <zesg/platform/attrs/zeViewportAttr.h>
#include <zesg/platform/gl/zeGLApi.h>
#include <zesg/platform/gl/zeGLState.h>

#include <algorithm>
#include <string_view>

namespace Qel::Gfx {

namespace {

// Takes the base attribute type, unlike the typed handlers, so one function can serve several
// attribute classes.
void takeWithoutEffect(zeGLState&, Attrs::zeAttr&) {}


using namespace Attrs;

/// `table[value]`, or `fallback` for a value outside it (enumerations read from files).
template <std::size_t N>
GLenum lookup(const GLenum (&table)[N], std::int32_t value, GLenum fallback)
{
    // The size comes from the array itself, so extending a table widens the accepted range. In
    // kCompare, with 8 entries, 3 gives GL_LEQUAL, while 8 or -1 gives the fallback.
    return value >= 0 && static_cast<std::size_t>(value) < N ? table[value] : fallback;
}

// The position is the number stored in the attribute, so entries must not be reordered. Depth,
// alpha and stencil tests share this table; 4 means GL_GREATER in all three.
constexpr GLenum kCompare[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Indexed by both the source and the destination factor. The pair 4 and 5 gives ordinary
// transparency, the same factors resetFixedState starts with.
constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE};
// Entries 3 and 4 stop at the ends of the stencil range, while 6 and 7 wrap around, so the two
// pairs are not interchangeable.
constexpr GLenum kStencilOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                         GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// Names the faces that are dropped, not those that are kept; 0 drops the back faces.
constexpr GLenum kCullModes[] = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};

void applyModelView(zeGLState& state, zeModelViewMatrixAttr& matrix)
{
    // Row-vector matrices in row order are exactly OpenGL's column-major matrices.
    state.modelView = matrix.getMatrix();
    // Loads into whichever matrix stack is selected, and so relies on resetFixedState and
    // setProjection leaving the model-view stack selected.
    glLoadMatrixf(state.modelView.m);
}

void applyProjection(zeGLState& state, zeProjectionMatrixAttr& matrix)
{
    // Goes through the state instead of loading the matrix here, so that it is flipped for a
    // texture target and can be loaded again when the target changes.
    state.setProjection(matrix.getMatrix());
}

void applyViewport(zeGLState& state, zeViewportAttr& viewport)
{
    // The attribute counts y from the top. On a surface 480 high, a viewport at y 0 with height
    // 240 becomes window y 240, the upper half. windowY reads the current target, so the target
    // has to be selected before its viewport is applied.
    glViewport(viewport.getX(), state.windowY(viewport.getY(), viewport.getHeight()), viewport.getWidth(),
               viewport.getHeight());
    glDepthRange(viewport.getMinDepth(), viewport.getMaxDepth());
}

void applyClear(zeGLState& state, zeClearAttr& clear)
{
    // Only records the clear; the buffers change when drawing next starts. An older clear still
    // waiting is carried out inside this call.
    state.requestClear(clear);
    // A clear ends a frame: what only the device still holds can go.
    state.sweep();
}

void applyClipPlane(zeGLState& state, zeClipPlaneAttr& plane)
{
    // Units run from 0 to clipPlaneCount - 1. With 6 planes, unit 6 would name a plane the device
    // does not have, so the attribute is skipped.
    if (plane.getUnit() >= state.clipPlaneCount)
        return;
    const Math::zeVec4f& p = plane.getPlane();
    const GLdouble equation[4] = {p.x, p.y, p.z, p.w};
    // OpenGL transforms the equation by the inverse of the model-view matrix loaded at this moment
    // and keeps the result. The plane's own model-view matrix must therefore be applied first;
    // later matrices do not move the plane.
    glClipPlane(GL_CLIP_PLANE0 + plane.getUnit(), equation);
}

void applyClipping(zeGLState& state, zeClippingStateAttr& clipping)
{
    // Enabling is separate from the equation, so a plane can be switched off and on again without
    // being set anew. The limit is the same as in applyClipPlane.
    if (clipping.getUnit() < state.clipPlaneCount)
        zeGLEnable(GL_CLIP_PLANE0 + clipping.getUnit(), clipping.isEnabled());
}

void applyNormalize(zeGLState&, zeNormalizeNormalsStateAttr& normalize)
{
    // Matters when the model-view matrix scales, since normals would otherwise lose unit length
    // and distort the lighting. It concerns the fixed vertex stage only; the skinning program
    // normalizes its normals regardless.
    zeGLEnable(GL_NORMALIZE, normalize.isEnabled());
}

void applyBlendState(zeGLState&, zeBlendStateAttr& blend)
{
    // Only the switch changes here. The factors are kept apart by OpenGL, so this attribute and
    // the blend function may arrive in either order.
    zeGLEnable(GL_BLEND, blend.isEnabled());
}

void applyBlendFunction(zeGLState&, zeBlendFunctionAttr& blend)
{
    // The fallbacks GL_ONE and GL_ZERO write the source colour unchanged, so if neither factor is
    // known the result looks as if blending were off.
    glBlendFunc(lookup(kBlendFactors, blend.getSourceFactor(), GL_ONE),
                lookup(kBlendFactors, blend.getDestinationFactor(), GL_ZERO));
}

void applyAlphaState(zeGLState&, zeAlphaStateAttr& alpha)
{
    zeGLEnable(GL_ALPHA_TEST, alpha.isEnabled());
}

void applyAlphaFunction(zeGLState&, zeAlphaFunctionAttr& alpha)
{
    // An unknown function becomes GL_ALWAYS, which lets fragments through instead of making
    // geometry vanish.
    glAlphaFunc(lookup(kCompare, alpha.getFunction(), GL_ALWAYS), alpha.getReference());
}

void applyDepthState(zeGLState&, zeDepthStateAttr& depth)
{
    // Switching the test off also stops depth writes in OpenGL, whatever applyDepthWrite has set.
    // Drawing that should write depth without being tested needs the test enabled with GL_ALWAYS,
    // number 7 in kCompare.
    zeGLEnable(GL_DEPTH_TEST, depth.isEnabled());
    glDepthFunc(lookup(kCompare, depth.getFunction(), GL_LESS));
}

void applyDepthWrite(zeGLState&, zeDepthWriteStateAttr& depthWrite)
{
    // Holds for drawing only; clearNow opens the mask for the length of a clear, so a depth clear
    // works while writes are off.
    glDepthMask(depthWrite.isEnabled() ? GL_TRUE : GL_FALSE);
}

void applyCullFace(zeGLState&, zeCullFaceAttr& cull)
{
    zeGLEnable(GL_CULL_FACE, cull.isEnabled());
    // No correction for flipped targets is needed here, because adoptTarget swaps which winding
    // counts as front.
    glCullFace(lookup(kCullModes, cull.getMode(), GL_BACK));
}

/// The text of shader source bytes, up to a terminating zero if they hold one.
std::string_view textOf(const std::uint8_t* bytes, std::int32_t size)
{
    // A negative size is taken as 0; cast directly, it would become an enormous length. The view
    // borrows the attribute's bytes and is valid only as long as they are.
    const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(std::max(size, 0)));
    // Without a zero in the bytes, find returns npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

void applyVertexShaderBind(zeGLState& state, zeVertexShaderBindAttr& bind)
{
    const zeVertexShaderAttr* shader = bind.getShader();
    // A bind attribute without a shader still makes the call, with an empty text, so that
    // unbinding reaches the programs as well as binding.
    state.programs.setVertexShader(shader != nullptr ? textOf(shader->getBinaryDefinition(), shader->getBinaryDefinitionSize())
                                                     : std::string_view());
}

void applyPixelShaderBind(zeGLState& state, zePixelShaderBindAttr& bind)
{
    const zePixelShaderAttr* shader = bind.getShader();
    // Follows the same rule as the vertex shader, but reads the pixel shader's own data and size.
    state.programs.setPixelShader(shader != nullptr ? textOf(shader->getShaderData(), shader->getShaderDataSize())
                                                    : std::string_view());
}

void applyPixelShaderState(zeGLState& state, zePixelShaderStateAttr& enable)
{
    state.programs.setPixelShaderState(enable.isEnabled());
}

void applyPixelPipelineMode(zeGLState& state, zePixelPipelineModeAttr& mode)
{
    // Only the programmable value turns this on; every other mode number counts as not
    // programmable.
    state.programs.setPixelProgrammable(mode.getMode() == ZE_ATTR_PIPELINE_PROGRAMMABLE);
}

void applyVertexConstant(zeGLState& state, zeVectorConstantAttr& constant)
{
    state.programs.setVertexConstant(constant.getUnit(), constant.getVector());
}

void applyPixelConstant(zeGLState& state, zePixelShaderConstantAttr& constant)
{
    state.programs.setPixelConstant(constant.getUnit(), constant.getVector());
}

void applyStencilState(zeGLState&, zeStencilStateAttr& stencil)
{
    zeGLEnable(GL_STENCIL_TEST, stencil.isEnabled());
}

void applyStencilFunction(zeGLState&, zeStencilFunctionAttr& stencil)
{
    // The read mask is applied to both the reference and the stored value before they are
    // compared. An unknown function passes always, and unknown operations below keep the stored
    // value, so bad numbers leave the stencil buffer alone.
    glStencilFunc(lookup(kCompare, stencil.getFunction(), GL_ALWAYS), stencil.getReference(), stencil.getReadMask());
    // glStencilOp expects the operations in this order: stencil test failed, stencil passed but
    // depth failed, both passed.
    glStencilOp(lookup(kStencilOperations, stencil.getFailOperation(), GL_KEEP),
                lookup(kStencilOperations, stencil.getDepthFailOperation(), GL_KEEP),
                lookup(kStencilOperations, stencil.getPassOperation(), GL_KEEP));
    // Limits which bits the operations may change: a mask of 0x0F leaves the upper bits as they
    // are. Clears are not limited by it, since clearNow sets its own mask.
    glStencilMask(stencil.getWriteMask());
}

void applyColorMask(zeGLState&, zeColorMaskAttr& mask)
{
    // Each channel is masked on its own, so drawing can, for instance, write alpha alone. clearNow
    // overrides this mask and restores it afterwards.
    glColorMask(mask.getRed(), mask.getGreen(), mask.getBlue(), mask.getAlpha());
}

} // namespace

// The handlers are local to this source file and are reached only through the entries made here,
// so a new one has no effect until it is added to this list. The typed form pairs an attribute
// class with a function taking that class; the other form takes the class's meta object and a
// function on the base type.
void zeGLStateHandlers::install(zeGLAttributeTable& table)
{
    table.install<zeModelViewMatrixAttr, &applyModelView>();
    table.install<zeProjectionMatrixAttr, &applyProjection>();
    table.install<zeViewportAttr, &applyViewport>();
    table.install<zeClearAttr, &applyClear>();
    table.install<zeClipPlaneAttr, &applyClipPlane>();
    table.install<zeClippingStateAttr, &applyClipping>();
    table.install<zeNormalizeNormalsStateAttr, &applyNormalize>();
    table.install<zeBlendStateAttr, &applyBlendState>();
    table.install<zeBlendFunctionAttr, &applyBlendFunction>();
    table.install<zeAlphaStateAttr, &applyAlphaState>();
    table.install<zeAlphaFunctionAttr, &applyAlphaFunction>();
    table.install<zeDepthStateAttr, &applyDepthState>();
    table.install<zeDepthWriteStateAttr, &applyDepthWrite>();
    table.install<zeCullFaceAttr, &applyCullFace>();
    table.install<zeStencilStateAttr, &applyStencilState>();
    table.install<zeStencilFunctionAttr, &applyStencilFunction>();
    table.install<zeColorMaskAttr, &applyColorMask>();
    // The rendering traversal hands every frame a matrix hint and the frame time, which only
    // device shaders read: they are taken without effect and without a warning.
    table.install(zeMatrixOptStateAttr::getClassMetaSafe(), &takeWithoutEffect);
    table.install(zeTimeAttr::getClassMetaSafe(), &takeWithoutEffect);
    // Programmable stages: the shaders take effect through their bind attributes.
    table.install(zeVertexShaderAttr::getClassMetaSafe(), &takeWithoutEffect);
    table.install(zePixelShaderAttr::getClassMetaSafe(), &takeWithoutEffect);
    // Binding, enabling and constants are separate attributes that all end up in the programs
    // member, each through a setter of its own.
    table.install<zeVertexShaderBindAttr, &applyVertexShaderBind>();
    table.install<zePixelShaderBindAttr, &applyPixelShaderBind>();
    table.install<zePixelShaderStateAttr, &applyPixelShaderState>();
    table.install<zePixelPipelineModeAttr, &applyPixelPipelineMode>();
    table.install<zeVectorConstantAttr, &applyVertexConstant>();
    table.install<zePixelShaderConstantAttr, &applyPixelConstant>();
}

} // namespace Qel::Gfx
