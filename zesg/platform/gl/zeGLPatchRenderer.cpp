/*
 * Draws the patches of a patch attribute as meshes computed by OpenGL's fixed-function evaluators.
 * draw() turns away what cannot be evaluated, sets colouring, generated normals and winding once
 * for the batch, has drawPatch() load and evaluate the control points of each patch, then undoes
 * those settings. A patch type or degree that is turned away leaves a bit in _shortfalls, where
 * bits gather until takeShortfalls() reads and clears them.
 */
#include <zesg/platform/gl/zeGLPatchRenderer.h>

#include <zesg/platform/gl/zeGLApi.h>

#include <algorithm>

namespace Qel::Gfx {

namespace {

/// The first float of value 0 of `component` in vertex `first`, or null when the vertices lack
/// it.
const float* floatsOf(const zeVertexArray& vertices, ZE_GFX_COMPONENT component, std::int32_t first)
{
    const std::int32_t offset = vertices.getFormat().getOffset(component, 0);
    if (offset < 0)
        return nullptr;
    const std::uint8_t* bytes = vertices.getData() + static_cast<std::size_t>(first) * vertices.getVertexSize() +
                                static_cast<std::size_t>(offset);
    return reinterpret_cast<const float*>(bytes);
}

} // namespace

bool zeGLPatchRenderer::draw(const Attrs::zePatchAttr& patches, bool flipped)
{
    const zeVertexArray* vertices = patches.getVertexArray();
    if (vertices == nullptr || patches.getPatchCount() <= 0 || !vertices->getFormat().hasPositions())
        return false;
    if (patches.getPatchType() != Attrs::zePatchAttr::kRectangle)
    {
        _shortfalls |= kTriangularPatches;
        return false;
    }
    GLint maxOrder = 0;
    glGetIntegerv(GL_MAX_EVAL_ORDER, &maxOrder);
    const std::int32_t order = patches.getDegree() + 1;
    if (order > maxOrder)
    {
        _shortfalls |= kDegreeTooHigh;
        return false;
    }
    // A cubic patch has degree 3, so order 4 and 16 control points; 40 vertices then hold 2 whole
    // patches, and the 8 left over are not drawn.
    const std::int32_t perPatch = order * order;
    // The count was checked against the control points when it was set or read.
    const std::int32_t count = std::min(patches.getPatchCount(), vertices->getVertexCount() / perPatch);
    const bool hasColors = vertices->getFormat().hasColors();
    _shading.beginVertices(hasColors);
    glEnable(GL_AUTO_NORMAL);
    // Evaluated meshes wind clockwise in (u, v): their front is where the normal ∂u × ∂v points.
    glFrontFace(flipped ? GL_CCW : GL_CW);
    for (std::int32_t patch = 0; patch < count; ++patch)
        drawPatch(*vertices, patch * perPatch, order, patches.getSegments());
    glFrontFace(flipped ? GL_CW : GL_CCW);
    glDisable(GL_AUTO_NORMAL);
    _shading.endVertices(hasColors);
    return count > 0;
}

void zeGLPatchRenderer::drawPatch(const zeVertexArray& vertices, std::int32_t first, std::int32_t order,
                                  std::int32_t segments)
{
    // glMap2f counts strides in floats, not bytes. With 32-byte vertices and order 4, the next
    // point along u is 8 floats on and the next row along v is 8 × 4 = 32 floats on.
    const GLint stride = vertices.getVertexSize() / 4;
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, stride, order, 0, 1, stride * order, order,
            floatsOf(vertices, ZE_GFX_COMPONENT_POSITION, first));
    glEnable(GL_MAP2_VERTEX_3);
    const float* coords = floatsOf(vertices, ZE_GFX_COMPONENT_TEXTURE_COORD, first);
    if (coords != nullptr)
    {
        glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, stride, order, 0, 1, stride * order, order, coords);
        glEnable(GL_MAP2_TEXTURE_COORD_2);
    }
    if (vertices.getFormat().hasColors())
    {
        // The map is given floats, so the colours are converted into a packed array, 4 floats per
        // point. glMap2f copies the points during the call, which lets _colors be overwritten for
        // the next patch.
        convertColors(vertices, first, order * order);
        glMap2f(GL_MAP2_COLOR_4, 0, 1, 4, order, 0, 1, 4 * order, order, _colors.data());
        glEnable(GL_MAP2_COLOR_4);
    }
    glMapGrid2f(segments, 0, 1, segments, 0, 1);
    glEvalMesh2(GL_FILL, 0, segments, 0, segments);
    // All three maps go off whichever were enabled, so later drawing does not evaluate colours or
    // coordinates left over from this patch.
    glDisable(GL_MAP2_VERTEX_3);
    glDisable(GL_MAP2_TEXTURE_COORD_2);
    glDisable(GL_MAP2_COLOR_4);
}

void zeGLPatchRenderer::convertColors(const zeVertexArray& vertices, std::int32_t first, std::int32_t count)
{
    // The vector keeps its capacity, so patches of the same order reuse its memory.
    _colors.resize(static_cast<std::size_t>(count) * 4);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const Math::zeVec4f color = vertices.getColorAsFloats(first + i);
        float* target = _colors.data() + static_cast<std::size_t>(i) * 4;
        target[0] = color.x;
        target[1] = color.y;
        target[2] = color.z;
        target[3] = color.w;
    }
}

unsigned zeGLPatchRenderer::takeShortfalls()
{
    const unsigned shortfalls = _shortfalls;
    _shortfalls = kNone;
    return shortfalls;
}

} // namespace Qel::Gfx
