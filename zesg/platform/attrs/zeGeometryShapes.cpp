/*
 * Builds an indexed box centred on the origin from a table of six faces. Each face's corners are
 * placed on a unit cube, scaled by `size`, and joined into two triangles.
 */
#include <zesg/platform/attrs/zeGeometryShapes.h>

#include <zesg/platform/attrs/zeGeometryAttr.h>

#include <array>
#include <cstdint>

namespace Qel::Attrs {

namespace {

using Math::zeVec3f;

/// One face of the box: its outward normal and the first edge direction of its corners.
struct Face
{
    zeVec3f normal;
    zeVec3f across;
};

// Each `across` must be a unit vector perpendicular to its normal: then across × (normal × across)
// equals the normal, and the corners run counter-clockwise seen from outside.
constexpr std::array<Face, 6> kFaces = {{
    {{1, 0, 0}, {0, 0, -1}},
    {{-1, 0, 0}, {0, 0, 1}},
    {{0, 1, 0}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}},
    {{0, 0, 1}, {1, 0, 0}},
    {{0, 0, -1}, {-1, 0, 0}},
}};

} // namespace

zeSmartPointer<zeGeometryAttr> zeMakeBoxGeometry(const zeVec3f& size)
{
    zeSmartPointer<zeGeometryAttr> box = zeGeometryAttr::_instantiateRef();
    using Gfx::zeVertexFormat;
    // Corners are not shared between faces because each face needs its own normals: 6 × 4 = 24
    // vertices, and 6 × 2 triangles × 3 = 36 indices.
    box->configureVertexArray(
        zeVertexFormat(zeVertexFormat::kPositions | zeVertexFormat::kNormals).withTextureCoordSetCount(1), 24, 0);
    box->configureIndexArray(36, 0, Gfx::ZE_GFX_INDEX_16);
    box->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 12, 0);
    constexpr float kCornerU[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
    constexpr float kCornerV[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    constexpr std::int32_t kFaceIndices[6] = {0, 1, 2, 0, 2, 3};
    for (std::int32_t face = 0; face < 6; ++face)
    {
        const zeVec3f n = kFaces[static_cast<std::size_t>(face)].normal;
        const zeVec3f u = kFaces[static_cast<std::size_t>(face)].across;
        const zeVec3f v = n.cross(u);
        for (std::int32_t corner = 0; corner < 4; ++corner)
        {
            const std::int32_t vertex = 4 * face + corner;
            // For face 0, v is (0, 1, 0), so corner 0 is (0.5, -0.5, 0.5); a size of (2, 4, 6)
            // puts it at (1, -2, 3).
            const zeVec3f p = 0.5f * n + kCornerU[corner] * u + kCornerV[corner] * v;
            box->setPosition(vertex, {p.x * size.x, p.y * size.y, p.z * size.z});
            box->setNormal(vertex, n);
            box->setTextureCoord(vertex, 0, {kCornerU[corner] + 0.5f, kCornerV[corner] + 0.5f});
        }
        // Face 2 starts at vertex 8 and fills index slots 12 to 17 with 8, 9, 10, 8, 10, 11.
        for (std::int32_t i = 0; i < 6; ++i)
            box->getIndexArray()->setIndex(6 * face + i, static_cast<std::uint32_t>(4 * face + kFaceIndices[i]));
    }
    return box;
}

} // namespace Qel::Attrs
