// Welding, un-welding and turning strips into triangle lists.

#include <zesg/sg/tools/zeVertexArrayHelper.h>

#include "tests/sg/tools/zeToolsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qel;
using namespace Qel::Sg;
using Math::zeVec2f;
using Math::zeVec3f;

namespace zeVertexArrayHelperIndexingTest {

// Welding goes vertex by vertex in input order: a vertex not met before is appended to the output,
// and a repeat gets the index of its first occurrence. Four vertices, not a multiple of three, are
// accepted.
TEST(zeVertexArrayHelperIndexing, WeldingKeepsFirstOccurrencesAndDistinguishesEveryComponent)
{
    // 0 and 2 are equal (2 with -0, which welds), 1 differs from 0 only in its texture coordinate.
    zeSmartPointer<Gfx::zeVertexArray> input = Qel::Test::makeVertices(Qel::Test::kPositionsAndTexture, 4);
    input->setPosition(0, {1, 0, 0});
    input->setPosition(1, {1, 0, 0});
    // -0 and 0 compare equal as floats but differ in their bits, so a bytewise comparison or hash
    // would keep this vertex apart from vertex 0.
    input->setPosition(2, {1, -0.0f, 0});
    input->setPosition(3, {2, 0, 0});
    input->setTextureCoord(1, 0, zeVec2f(0.5f, 0));
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    zeSmartPointer<Gfx::zeVertexArray> vertices;
    zeSmartPointer<Gfx::zeIndexArray> indices;
    ASSERT_TRUE(helper->reindexTriangles(input, vertices, indices));
    // Input 2 reuses output 0, so input 3 becomes output 2 and three vertices remain.
    EXPECT_EQ(Qel::Test::indicesOf(indices), (std::vector<std::uint32_t>{0, 1, 0, 2}));
    ASSERT_EQ(vertices->getVertexCount(), 3);
    EXPECT_EQ(vertices->getTextureCoord(1, 0), zeVec2f(0.5f, 0));
    EXPECT_EQ(vertices->getPosition(2), zeVec3f(2, 0, 0));
    EXPECT_EQ(vertices->getFormat(), input->getFormat());
}

TEST(zeVertexArrayHelperIndexing, WeldingNeverMergesNaNAndWidensIndicesFrom65536Vertices)
{
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    zeSmartPointer<Gfx::zeVertexArray> input = Qel::Test::makeVertices(Gfx::zeVertexFormat::kPositions, 2);
    // The two vertices have identical bits, yet NaN is not equal to itself, so they must stay two.
    // Together with the -0 case this fixes the comparison as one of float values.
    input->setPosition(0, {NAN, 0, 0});
    input->setPosition(1, {NAN, 0, 0});
    zeSmartPointer<Gfx::zeVertexArray> vertices;
    zeSmartPointer<Gfx::zeIndexArray> indices;
    ASSERT_TRUE(helper->reindexTriangles(input, vertices, indices));
    EXPECT_EQ(vertices->getVertexCount(), 2);

    // The two counts sit on either side of the switch. With 65,536 vertices the largest possible
    // index, 65,535, would still fit 16 bits, but 32-bit indices are expected from there on.
    for (const auto& [count, width] : {std::pair{65535, Gfx::ZE_GFX_INDEX_16}, std::pair{65536, Gfx::ZE_GFX_INDEX_32}})
    {
        // All equal: one vertex, but the index width follows the input's count.
        input = Qel::Test::makeVertices(Gfx::zeVertexFormat::kPositions, count);
        ASSERT_TRUE(helper->reindexTriangles(input, vertices, indices));
        EXPECT_EQ(vertices->getVertexCount(), 1);
        EXPECT_EQ(indices->getIndexCount(), count);
        EXPECT_EQ(indices->getWidth(), width) << count;
    }
}

TEST(zeVertexArrayHelperIndexing, DeindexAndReindexRoundTripTheTriangles)
{
    zeSmartPointer<Attrs::zeGeometryAttr> box = Qel::Test::makeIndexedBox();
    const std::vector<Qel::Test::zeTriangle> before = Qel::Test::trianglePositions(box);
    // The geometry refers to the same box object, and both calls below change it in place, so the
    // checks can read box directly.
    zeSmartPointer<zeGeometry> geometry = Qel::Test::geometryOf({box.get()});
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();

    ASSERT_TRUE(helper->deindex(geometry));
    EXPECT_EQ(box->getIndexArray(), nullptr);
    // 12 triangles of 3 corners give 36 vertices, one for each corner.
    EXPECT_EQ(box->getVertexCount(), 36);
    // The lists are compared unsorted, so the triangles must also keep their order.
    EXPECT_EQ(Qel::Test::trianglePositions(box), before);

    ASSERT_TRUE(helper->reindex(geometry));
    ASSERT_NE(box->getIndexArray(), nullptr);
    // The four corners of each of the 6 faces come back, 24 in all. Corners that meet at one point
    // of the cube stay apart because their normals differ; welding by position alone would leave
    // 8.
    EXPECT_EQ(box->getVertexCount(), 24);
    EXPECT_EQ(Qel::Test::trianglePositions(box), before);
}

TEST(zeVertexArrayHelperIndexing, DeindexRefusesAnIndexPastTheVertices)
{
    zeSmartPointer<Attrs::zeGeometryAttr> box = Qel::Test::makeIndexedBox();
    // The box has 24 vertices, so 23 is the last valid index and 24 is the first one past the end.
    box->getIndexArray()->setIndex(5, 24);
    // Kept to check that a refused call leaves the very same vertex array in place, not a rebuilt
    // one.
    Gfx::zeVertexArray* vertices = box->getVertexArray();
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    EXPECT_FALSE(helper->deindex(box.get()));
    EXPECT_EQ(box->getVertexArray(), vertices);
    EXPECT_NE(box->getIndexArray(), nullptr);
}

TEST(zeVertexArrayHelperIndexing, UnstripMovesShortStripsIntoATriangleListKeepingTheirFacing)
{
    // Strips of 4, 3 and 6 vertices (2, 1 and 4 triangles); with a limit of 3 the first two go.
    zeSmartPointer<Attrs::zeGeometryAttr> strips = Qel::Test::makeStrips({4, 3, 6});
    zeSmartPointer<Attrs::zeGeometryAttr> other = Qel::Test::makeIndexedBox();
    zeSmartPointer<zeGeometry> geometry = Qel::Test::geometryOf({strips.get(), other.get()});
    const std::vector<Qel::Test::zeTriangle> all = Qel::Test::trianglePositions(strips);
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();

    // The limit counts triangles, not vertices: the 4-vertex strip has 2 and goes, the 6-vertex
    // strip has 4 and stays.
    ASSERT_TRUE(helper->unStripGeometry(geometry, 3));
    ASSERT_EQ(geometry->getGeometryAttrCount(), 3);
    EXPECT_EQ(geometry->getGeometryAttr(0), strips.get());
    EXPECT_EQ(geometry->getGeometryAttr(1), other.get());
    auto* triangles = Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(2));
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->getPrimitiveType(), Gfx::ZE_GFX_DRAW_TRIANGLES);
    // Of the 7 triangles in all, the first 2 + 1 = 3 come from the moved strips. Comparing corners
    // in order also checks that the second triangle of the 4-strip, which a strip draws with
    // alternate winding, was turned round.
    EXPECT_EQ(Qel::Test::trianglePositions(triangles), std::vector<Qel::Test::zeTriangle>(all.begin(), all.begin() + 3));
    EXPECT_EQ(strips->getPrimitiveCount(), 1u);
    // The remaining strip moves to number 0, and its attribute still draws the last four
    // triangles.
    EXPECT_EQ(strips->getPrimitiveLength(0), 6u);
    EXPECT_EQ(Qel::Test::trianglePositions(strips), std::vector<Qel::Test::zeTriangle>(all.begin() + 3, all.end()));

    // Without a limit the last strip goes too, and its attribute leaves the geometry.
    ASSERT_TRUE(helper->unStripGeometry(geometry));
    // The count is 3 again: the emptied strip attribute has left, and a new list stands at the
    // end. The list from the first call is not extended, so the one at index 2 holds just the last
    // four triangles.
    ASSERT_EQ(geometry->getGeometryAttrCount(), 3);
    EXPECT_EQ(geometry->getGeometryAttr(0), other.get());
    EXPECT_EQ(Qel::Test::trianglePositions(Attrs::zeGeometryAttr::dynamicCast(geometry->getGeometryAttr(2))),
              std::vector<Qel::Test::zeTriangle>(all.begin() + 3, all.end()));
}

TEST(zeVertexArrayHelperIndexing, StripOperationsRefuseStripsPastTheVertices)
{
    zeSmartPointer<Attrs::zeGeometryAttr> strips = Qel::Test::makeStrips({4, 3});
    // The strips would now take 4 + 30 = 34 vertices, but the attribute has only 7.
    strips->setPrimitiveLength(1, 30);
    zeSmartPointer<zeGeometry> geometry = Qel::Test::geometryOf({strips.get()});
    zeSmartPointer<zeVertexArrayHelper> helper = zeVertexArrayHelper::_instantiateRef();
    EXPECT_FALSE(helper->unStripGeometry(geometry));
    EXPECT_EQ(geometry->getGeometryAttrCount(), 1);
    // The first strip is still in range, yet it stays as well: one bad length refuses the
    // attribute as a whole, with nothing moved.
    EXPECT_EQ(strips->getPrimitiveCount(), 2u);
}

} // namespace zeVertexArrayHelperIndexingTest
