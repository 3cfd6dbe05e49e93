/*
 * Runs the geometry tools on a small grid and stores what they write as seeds for the scene
 * fuzzer. One seed is the helper object itself; the other is a geometry node that collects five
 * results. Operations start from grids made anew, so one that changes its input in place leaves
 * the others' input alone.
 */
#include "fuzz/zeVertexArrayHelperFuzzSeeds.h"
#include "fuzz/zeFuzzSeedSupport.h"

#include <zesg/sg/nodes/zeGeometry.h>
#include <zesg/sg/tools/zeVertexArrayHelper.h>

namespace Qel::Fuzz {

namespace {

/// A 3 x 3 grid of quads with normals and one texture set, as an indexed triangle list.
zeSmartPointer<Attrs::zeGeometryAttr> makeGrid()
{
    // Counts vertices, not quads: 4 per side give 16 vertices and 3 x 3 quads.
    constexpr std::uint32_t kSide = 4;
    zeSmartPointer<Attrs::zeGeometryAttr> grid = Attrs::zeGeometryAttr::_instantiateRef();
    grid->configureVertexArray(Gfx::zeVertexFormat::kPositions | Gfx::zeVertexFormat::kNormals | (1u << 16),
                               kSide * kSide, 0);
    for (std::uint32_t v = 0; v < kSide * kSide; ++v)
    {
        // Vertices run row by row, so v = 6 lies at x = 2, y = 1. Dividing by 3, the largest
        // coordinate, keeps the texture coordinates within 0 to 1.
        const float x = static_cast<float>(v % kSide);
        const float y = static_cast<float>(v / kSide);
        grid->setPosition(static_cast<std::int32_t>(v), {x, y, 0});
        grid->setNormal(static_cast<std::int32_t>(v), {0, 0, 1});
        grid->setTextureCoord(static_cast<std::int32_t>(v), 0, {x / 3, y / 3});
    }
    // Nine quads of two triangles need 54 indices, the 18 triangles configured below. The highest
    // index is 15, so 16 bits are enough.
    grid->configureIndexArray(6 * 9, 0, Gfx::ZE_GFX_INDEX_16);
    std::int32_t next = 0;
    for (std::uint32_t y = 0; y + 1 < kSide; ++y)
        for (std::uint32_t x = 0; x + 1 < kSide; ++x)
        {
            // The quad at x = 1, y = 1 has v = 5 and gives triangles 5, 6, 10 and 5, 10, 9, both
            // counter-clockwise seen from the side the normals face.
            const std::uint32_t v = y * kSide + x;
            for (std::uint32_t index : {v, v + 1, v + kSide + 1, v, v + kSide + 1, v + kSide})
                grid->getIndexArray()->setIndex(next++, index);
        }
    grid->configurePrimitives(Gfx::ZE_GFX_DRAW_TRIANGLES, 18, 0);
    return grid;
}

} // namespace

std::vector<std::pair<std::string, Core::zeZEBContents>> zeVertexArrayHelperFuzzSeeds()
{
    std::vector<std::pair<std::string, Core::zeZEBContents>> seeds;
    zeSmartPointer<Sg::zeVertexArrayHelper> helper = Sg::zeVertexArrayHelper::_instantiateRef();
    seeds.emplace_back("seed-vertex-array-helper.zeb", single(helper, "helper"));

    zeSmartPointer<Sg::zeGeometry> geometry = Sg::zeGeometry::_instantiateRef();
    zeSmartPointer<Attrs::zeGeometryAttr> strips;
    helper->strip(makeGrid(), strips);
    geometry->addGeometryAttr(strips);
    zeSmartPointer<Attrs::zeGeometryAttr> framed = makeGrid();
    helper->generateTangentsAndBinormals(framed, 0);
    geometry->addGeometryAttr(framed);
    // Takes the grid that already has its tangent frames as input, so it must follow that step.
    geometry->addGeometryAttr(helper->extractEdges(framed, 0.01f, -1));
    zeSmartPointer<Attrs::zeGeometryAttr> loose = makeGrid();
    helper->deindex(loose.get());
    helper->strip(makeGrid(), strips);
    // Stitching below works on strips that went through this step, unlike the strips added first.
    helper->deindex(strips.get());
    zeSmartPointer<Attrs::zeGeometryAttr> stitched;
    helper->stitchStrips(strips, stitched);
    geometry->addGeometryAttr(loose);
    geometry->addGeometryAttr(stitched);
    seeds.emplace_back("seed-tool-geometry.zeb", single(geometry, "geometry"));
    return seeds;
}

} // namespace Qel::Fuzz
