#pragma once

#include <zesg/platform/attrs/zePatchAttr.h>
#include <zesg/platform/gl/zeGLShading.h>

#include <cstdint>
#include <vector>

namespace Qel::Gfx {

/// Draws rectangular Bézier patches with OpenGL's evaluators. The control points of patch p are
/// vertices p × n to p × n + n − 1 (n = (degree + 1)²), row after row with u running along a
/// row; each patch is cut into `segments` steps per side. Positions, colours and texture
/// coordinate set 0 are interpolated, normals follow from the surface (∂u × ∂v, so a patch whose
/// rows run right and columns up faces the eye). Triangular patches, and degrees beyond the
/// device's evaluator order, are not drawn. Every call needs the OpenGL context current.
class zeGLPatchRenderer
{
public:
    enum Shortfall : unsigned
    {
        kNone = 0,
        kTriangularPatches = 1,
        kDegreeTooHigh = 2
    };

    explicit zeGLPatchRenderer(const zeGLShading& shading) : _shading(shading) {}

    /// False when nothing was drawn. `flipped` tells that the target winds front faces clockwise.
    bool draw(const Attrs::zePatchAttr& patches, bool flipped);
    /// The shortfalls met since the last call (Shortfall bits).
    unsigned takeShortfalls();

private:
    void drawPatch(const zeVertexArray& vertices, std::int32_t first, std::int32_t order, std::int32_t segments);
    /// The colours of one patch's control points as floats, in `_colors`.
    void convertColors(const zeVertexArray& vertices, std::int32_t first, std::int32_t count);

    const zeGLShading& _shading;
    std::vector<float> _colors;
    unsigned _shortfalls = kNone;
};

} // namespace Qel::Gfx
