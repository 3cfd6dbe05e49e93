// Stripification: the strips drawn for small meshes, and that every triangle survives.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include "tests/sg/tools/zeToolsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using Qel::Test::sortedTriangleIndices;

namespace zeVertexArrayHelperStripTest {

zeSmartPointer<Attrs::zeGeometryAttr> trianglesOver(std::int32_t vertices, const std::vector<std::uint32_t>& indices)
{
    return Qel::Test::makeIndexed(Qel::Test::makeVertices(Gfx::zeVertexFormat::kPositions, vertices), indices);
}

/// A grid of `n` x `n` quads, two triangles each, all facing +z.
std::vector<std::uint32_t> grid(std::uint32_t n)
{
    std::vector<std::uint32_t> indices;
    for (std::uint32_t y = 0; y < n; ++y)
        for (std::uint32_t x = 0; x < n; ++x)
        {
            const std::uint32_t v = y * (n + 1) + x;
            indices.insert(indices.end(), {v, v + 1, v + n + 2, v, v + n + 2, v + n + 1});
        }
    return indices;
}

struct zeStripCase
{
    const char* name;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> strips;  // the indices written, when checked
    std::vector<std::uint32_t> lengths; // the strip lengths, when checked
};

TEST(zeVertexArrayHelperStrip, SmallMeshesGiveTheseStrips)
{
    const zeStripCase cases[] = {
        {"one triangle", {0, 1, 2}, {0, 1, 2}, {3}},
        // Both have one neighbour; the bucket's head is the later triangle, so the strip starts there.
        {"two joined", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}, {4}},
        // The shared edge runs the same way in both: their facings differ and they stay apart.
        {"opposite facings", {0, 1, 2, 1, 2, 3}, {1, 2, 3, 0, 1, 2}, {3, 3}},
        {"only repeated indices", {0, 0, 1, 2, 2, 2}, {}, {}},
    };
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    for (const zeStripCase& c : cases)
    {
        zeSmartPointer<Attrs::zeGeometryAttr> input = trianglesOver(4, c.indices);
        zeSmartPointer<Attrs::zeGeometryAttr> strips;
        ASSERT_TRUE(helper->strip(input, strips)) << c.name;
        ASSERT_NE(strips.get(), input.get()) << c.name;
        EXPECT_EQ(strips->getPrimitiveType(), Gfx::ZE_GFX_DRAW_TRIANGLE_STRIPS);
        EXPECT_EQ(strips->getVertexArray(), input->getVertexArray()) << c.name;
        EXPECT_EQ(Qel::Test::indicesOf(strips->getIndexArray()), c.strips) << c.name;
        std::vector<std::uint32_t> lengths;
        for (std::uint32_t s = 0; s < strips->getPrimitiveCount(); ++s)
            lengths.push_back(strips->getPrimitiveLength(static_cast<std::int32_t>(s)));
        EXPECT_EQ(lengths, c.lengths) << c.name;
        EXPECT_TRUE(strips->isConsistent()) << c.name;
    }
}

TEST(zeVertexArrayHelperStrip, EveryTriangleAppearsOnceWithItsFacing)
{
    std::vector<std::uint32_t> mixed = grid(6);
    // An edge of three triangles, isolated and repeated triangles, a flipped one in the grid.
    mixed.insert(mixed.end(), {60, 61, 62, 61, 60, 63, 61, 60, 64, 70, 71, 72, 70, 71, 72, 73, 73, 74, 2, 1, 8});
    const zeStripCase cases[] = {
        {"grid", grid(20), {}, {}},
        {"mixed", mixed, {}, {}},
    };
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    for (const zeStripCase& c : cases)
    {
        zeSmartPointer<Attrs::zeGeometryAttr> input = trianglesOver(500, c.indices);
        zeSmartPointer<Attrs::zeGeometryAttr> strips;
        ASSERT_TRUE(helper->strip(input, strips)) << c.name;
        EXPECT_EQ(sortedTriangleIndices(strips), sortedTriangleIndices(input)) << c.name;
    }
    // A sphere with its poles' fans.
    zeSmartPointer<Attrs::zeGeometryAttr> sphere = Qel::Test::makeSphere(12, 16);
    zeSmartPointer<Attrs::zeGeometryAttr> strips;
    ASSERT_TRUE(helper->strip(sphere, strips));
    EXPECT_EQ(sortedTriangleIndices(strips), sortedTriangleIndices(sphere));
    EXPECT_LT(strips->getIndexArray()->getIndexCount(), sphere->getIndexArray()->getIndexCount() * 2 / 3);
}

TEST(zeVertexArrayHelperStrip, IndexWidthFollowsTheIndicesAndTheVertices)
{
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    zeSmartPointer<Attrs::zeGeometryAttr> strips;
    // Isolated triangles: three indices each, 65535 in all.
    std::vector<std::uint32_t> isolated;
    for (std::uint32_t v = 0; v < 65535; ++v)
        isolated.push_back(v);
    ASSERT_TRUE(helper->strip(trianglesOver(65535, isolated), strips));
    EXPECT_EQ(strips->getIndexArray()->getWidth(), Gfx::ZE_GFX_INDEX_32);
    EXPECT_EQ(strips->getPrimitiveCount(), 65535u / 3);

    // Few indices, but naming a vertex past 65535.
    ASSERT_TRUE(helper->strip(trianglesOver(70000, {0, 1, 69999}), strips));
    EXPECT_EQ(strips->getIndexArray()->getWidth(), Gfx::ZE_GFX_INDEX_32);
    EXPECT_EQ(Qel::Test::indicesOf(strips->getIndexArray()), (std::vector<std::uint32_t>{0, 1, 69999}));
}

TEST(zeVertexArrayHelperStrip, InputThatCannotBeStrippedIsRefusedOrReturned)
{
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    zeSmartPointer<Attrs::zeGeometryAttr> strips;
    // An index past the vertices.
    EXPECT_FALSE(helper->strip(trianglesOver(3, {0, 1, 3}), strips));
    EXPECT_EQ(strips, nullptr);
    // Not indexed, or not triangles.
    zeSmartPointer<Attrs::zeGeometryAttr> plain = trianglesOver(3, {0, 1, 2});
    plain->setIndexArray(nullptr);
    EXPECT_FALSE(helper->strip(plain, strips));
    EXPECT_FALSE(helper->strip(Qel::Test::makeStrips({3}), strips));
    // No primitives: the input itself.
    zeSmartPointer<Attrs::zeGeometryAttr> empty = trianglesOver(3, {});
    ASSERT_TRUE(helper->strip(empty, strips));
    EXPECT_EQ(strips, empty);
}

} // namespace zeVertexArrayHelperStripTest
