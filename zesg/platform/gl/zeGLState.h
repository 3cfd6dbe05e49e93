#pragma once

#include <zesg/platform/attrs/zeClearAttr.h>
#include <zesg/platform/gl/zeGLBufferCache.h>
#include <zesg/platform/gl/zeGLFrameFence.h>
#include <zesg/platform/gl/zeGLGeometryRenderer.h>
#include <zesg/platform/gl/zeGLLights.h>
#include <zesg/platform/gl/zeGLPatchRenderer.h>
#include <zesg/platform/gl/zeGLPrograms.h>
#include <zesg/platform/gl/zeGLRenderTargets.h>
#include <zesg/platform/gl/zeGLShading.h>
#include <zesg/platform/gl/zeGLSkinning.h>
#include <zesg/platform/gl/zeGLTextureCache.h>
#include <zesg/platform/gl/zeGLTextureUnits.h>
#include <zesg/platform/gfx/zeVisualContext.h>
#include <zesg/platform/math/zeMatrix44f.h>
#include <zesg/platform/math/zeVec4f.h>

#include <cstdint>

namespace Qel::Gfx {

/// What the attribute handlers of zeGLVisualContext work on: the OpenGL state that outlives
/// one attribute (the current matrices, the target drawing goes to, a clear waiting for the
/// next drawing) and the parts that keep device copies and units (buffers, textures, texture
/// units, lights, shading, vertex blending, geometry and patch drawing, render targets).
///
/// A clear takes effect when the next drawing starts (and before a later clear or a change of
/// target), not at once: a frame's display list ends with the clear that prepares the next
/// frame, and the picture of the frame stays readable after it.
///
/// Rectangles count from the top left of the target. A texture target is drawn upside down in
/// OpenGL's terms (see zeGLTarget), which the state hides: the projection is loaded flipped and
/// the front faces wind the other way while it is current.
class zeGLState
{
public:
    /// Situations reported once per context.
    enum Warning : unsigned
    {
        kWarnLightsExhausted = 1u << 0,
        kWarnSpecularArgument = 1u << 1,
        kWarnAlphaDotProduct = 1u << 2,
        kWarnNoSkinningProgram = 1u << 3,
        kWarnTooManyInfluences = 1u << 4,
        kWarnSkinnedTexGen = 1u << 5,
        kWarnOutsideArrays = 1u << 6,
        kWarnTriangularPatches = 1u << 7,
        kWarnPatchDegree = 1u << 8
    };

    explicit zeGLState(zeVisualContext& context);
    zeGLState(const zeGLState&) = delete;
    zeGLState& operator=(const zeGLState&) = delete;

    /// Reads the device's unit counts and puts OpenGL in the state of the attributes' defaults
    /// for a surface (`framebuffer`, `width` × `height`), cleared as the default clear attribute
    /// clears.
    void open(std::uint32_t framebuffer, std::int32_t width, std::int32_t height);
    /// Deletes every OpenGL object the state made.
    void close();
    /// The surface after the device changed it; drawing goes there from now on.
    void setSurface(std::uint32_t framebuffer, std::int32_t width, std::int32_t height);

    /// Loads `projection` (flipped while a texture is the target).
    void setProjection(const Math::zeMatrix44f& projection);
    /// Sends drawing to `destination` (null: the surface), first carrying out a waiting clear.
    void selectTarget(Attrs::zeRenderDestinationAttr* destination);
    /// The OpenGL window y of a rectangle at `y` from the top of the target, `height` high.
    std::int32_t windowY(std::int32_t y, std::int32_t height) const;

    /// Remembers `clear` for the next drawing, first carrying out one still waiting. A clear of
    /// the surface starts a frame: it waits for the frame before the last (zeGLFrameFence).
    void requestClear(const Attrs::zeClearAttr& clear);
    /// Carries out a waiting clear; every drawing calls it first.
    void prepareDrawing();
    /// Drops the device copies (arrays, textures, light placements, blended morphs, render
    /// destinations) nobody else holds.
    void sweep();
    /// True the first time `warning` is met in this context.
    bool isFirst(Warning warning);
    /// Reports the shortfalls the renderers met since the last call, each kind once.
    void reportDrawingShortfalls();
    /// Reports texture combiner shortfalls (zeGLTextureCombiner bits), each kind once.
    void reportCombinerShortfalls(unsigned shortfalls);

    zeVisualContext& context;
    std::int32_t clipPlaneCount = 0;
    /// The model-view matrix last loaded.
    Math::zeMatrix44f modelView;

    zeGLBufferCache buffers;
    zeGLTextureCache textures;
    zeGLTextureUnits textureUnits;
    zeGLLights lights;
    zeGLShading shading;
    zeGLSkinning skinning;
    zeGLPrograms programs;
    zeGLGeometryRenderer renderer;
    zeGLPatchRenderer patches;
    zeGLRenderTargets targets;
    zeGLFrameFence frames;

private:
    struct Clear
    {
        Math::zeVec4f color;
        float depth = 1;
        std::int32_t stencil = 0;
        std::uint32_t buffers = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    void clearNow(const Clear& clear) const;
    void resetFixedState() const;
    /// Matrices and facing for the current target.
    void adoptTarget();

    Math::zeMatrix44f _projection;
    Clear _pendingClear;
    bool _clearPending = false;
    unsigned _warned = 0;
};

} // namespace Qel::Gfx
